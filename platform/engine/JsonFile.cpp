#include "platform/engine/JsonFile.h"

#include "platform/engine/SceneBuilder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

namespace steppe {

namespace {

using Json = nlohmann::ordered_json;

int lineOf(std::string_view text, size_t byte, int& column) {
    int line = 1;
    column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return line;
}

// Reads the whole file, refusing devices, pipes and folders before a byte is read (a device can be endless).
std::string readRegularFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    // Non-blocking, so opening a pipe never waits for a writer.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw SceneError(name + ": cannot be read");
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw SceneError(name + ": not a regular file");
    }
    auto tooLarge = [&] {
        ::close(fd);
        return SceneError(name + ": larger than " + std::to_string(JsonFile::kMaxBytes >> 20) + " MB");
    };
    if (std::uintmax_t(info.st_size) > JsonFile::kMaxBytes) throw tooLarge();
    std::string text;
    text.reserve(size_t(info.st_size));
    char buffer[65536];
    while (true) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            ::close(fd);
            throw SceneError(name + ": cannot be read");
        }
        if (got == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (text.size() + size_t(got) > JsonFile::kMaxBytes) throw tooLarge();
        text.append(buffer, size_t(got));
    }
    ::close(fd);
    return text;
}

// Builds the document as the library's own reader does, with our limits checked as it goes: thrown from
// inside the parser, so it stops at the first level too deep (the stack never grows with the file). The
// library keeps the last of two equal keys silently; a key written twice is a mistake, and the object being
// filled already holds every key before it, so one search both adds the key and catches the second.
class LimitedReader {
public:
    explicit LimitedReader(const std::string& name) : name_(name) {}

    Json document;

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(Json::number_integer_t value) { return add(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) {
        if (!std::isfinite(value)) throw SceneError(name_ + ": holds a number that is not finite");
        return add(value);
    }
    bool string(Json::string_t& value) { return add(std::move(value)); }
    bool binary(Json::binary_t& value) { return add(std::move(value)); }
    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(Json::string_t& key) {
        auto [slot, added] = open_.back()->get_ref<Json::object_t&>().emplace(key, nullptr);
        if (!added)
            throw SceneError(name_ + ": the key " + Json(key).dump() + " is written twice in one object");
        slot_ = &slot->second;
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    template <class Value>
    Json* place(Value&& value) {
        if (open_.empty()) {
            document = Json(std::forward<Value>(value));
            return &document;
        }
        if (open_.back()->is_array()) {
            auto& items = open_.back()->get_ref<Json::array_t&>();
            items.emplace_back(std::forward<Value>(value));
            return &items.back();
        }
        *slot_ = Json(std::forward<Value>(value));
        return slot_;
    }
    template <class Value>
    bool add(Value&& value) {
        place(std::forward<Value>(value));
        return true;
    }
    bool open(Json::value_t kind) {
        if (int(open_.size()) >= JsonFile::kMaxDepth)
            throw SceneError(name_ + ": nested deeper than " + std::to_string(JsonFile::kMaxDepth) +
                             " levels");
        open_.push_back(place(kind));
        // Most objects of ours hold a few keys; growing one key at a time copied every key before.
        if (kind == Json::value_t::object) open_.back()->get_ref<Json::object_t&>().reserve(4);
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    const std::string& name_;
    std::vector<Json*> open_;
    Json* slot_ = nullptr;
};

} // namespace

Json JsonFile::read(const std::filesystem::path& file) {
    return parse(readRegularFile(file), file.string());
}

std::string JsonFile::readText(const std::filesystem::path& file) {
    return readRegularFile(file);
}

Json JsonFile::parse(std::string_view text, const std::string& name) {
    // The parser stops at a NUL as at the end of the text, so whatever follows one would go unread.
    if (auto nul = text.find('\0'); nul != std::string_view::npos)
        throw SceneError(name + ": holds a NUL byte (at byte " + std::to_string(nul) +
                         "); no text file has one");
    // One rule for every file of ours: saved as plain UTF-8, as our tools write them.
    if (text.starts_with("\xEF\xBB\xBF"))
        throw SceneError(name + ": starts with a byte-order mark; save it as UTF-8 without one");
    LimitedReader reader(name);
    try {
        Json::sax_parse(text, &reader);
        return std::move(reader.document);
    } catch (const Json::parse_error& e) {
        int column = 0;
        int line = lineOf(text, e.byte > 0 ? e.byte - 1 : 0, column);
        throw SceneError(name + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                         ": not valid JSON");
    } catch (const Json::out_of_range&) {
        throw SceneError(name + ": holds a number too large to read");
    } catch (const Json::exception&) {
        throw SceneError(name + ": not valid JSON");
    }
}

} // namespace steppe
