#include "platform/engine/JsonFile.h"

#include "platform/engine/SceneBuilder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <set>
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

} // namespace

Json JsonFile::read(const std::filesystem::path& file) {
    return parse(readRegularFile(file), file.string());
}

std::string JsonFile::readText(const std::filesystem::path& file) {
    return readRegularFile(file);
}

Json JsonFile::parse(std::string_view text, const std::string& name) {
    // Thrown from inside the parser, so it stops at the first level too deep (the stack never grows with
    // the file).
    // The library keeps the last of two equal keys silently; a key written twice is a mistake, so the keys
    // of every open object are kept to catch it.
    std::vector<std::set<std::string>> openKeys;
    auto limits = [&name, &openKeys](int depth, Json::parse_event_t event, Json& parsed) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= kMaxDepth)
            throw SceneError(name + ": nested deeper than " + std::to_string(kMaxDepth) + " levels");
        if (event == Json::parse_event_t::object_start) openKeys.emplace_back();
        if (event == Json::parse_event_t::object_end && !openKeys.empty()) openKeys.pop_back();
        if (event == Json::parse_event_t::key && !openKeys.empty() &&
            !openKeys.back().insert(parsed.get<std::string>()).second)
            throw SceneError(name + ": the key " + parsed.dump() + " is written twice in one object");
        if (event == Json::parse_event_t::value && parsed.is_number_float() &&
            !std::isfinite(parsed.get<double>()))
            throw SceneError(name + ": holds a number that is not finite");
        return true;
    };
    try {
        return Json::parse(text, limits);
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
