/*
 * Runs one store command: it reads or edits entries of the two stores and returns the exit code.
 * The arguments are checked in full before the stores are opened, so a bad command line touches no
 * file. After that, list and get print to out and return, while set and delete stage a change that
 * the closing save commits. Errors the stores report reach err through an observer, and small
 * helpers turn text into values and back.
 */
#include "platform/storage/StoreCommand.h"

#include "platform/storage/Stores.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

namespace steppe {

namespace {

constexpr std::string_view usage = "usage: steppe store --data-dir DIR (list | get STORE KEY | "
                                   "set STORE KEY VALUE | delete STORE KEY), STORE is plain or guarded";

// Notices and write events are dropped, so err carries errors alone. The stream is held by
// reference and has to outlive this object.
class ErrorLines : public StoreObserver {
public:
    explicit ErrorLines(std::ostream& err) : err_(err) {}
    void storeWrite(StoreKind, std::string_view, std::string_view, const StoreValue&) override {}
    void storeLog(bool error, std::string_view text) override {
        if (error) err_ << "error: " << text << '\n';
    }

private:
    std::ostream& err_;
};

template <typename Number>
std::optional<Number> parse(std::string_view text) {
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character it cannot use, so the end must be reached as well:
    // "12ab" parses as 12 but leaves "ab", and gives nothing. Empty text and a number out of range
    // fail through the error code.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return number;
}

// Nothing for a whole number outside the int range: kept as a float it would read back as another number.
std::optional<StoreValue> plainValue(std::string_view text) {
    if (const auto number = parse<std::int32_t>(text)) return *number;
    // Digits alone, after at most one minus, that failed as an int can only be out of range:
    // "2147483648" is refused here, while "1.5" goes on to the float parse and "-" ends as a
    // string.
    const std::string_view digits = text.substr(!text.empty() && text[0] == '-' ? 1 : 0);
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos)
        return std::nullopt;
    // from_chars also accepts "inf" and "nan", which the store does not keep as floats, so they
    // stay strings. So does "1e99", which is too large for a float.
    if (const auto real = parse<float>(text); real && std::isfinite(*real)) return *real;
    return std::string(text);
}

// Shortest text that reads back as the same float.
std::string floatText(float value) {
    // The shortest form of a float fits in far fewer than 32 characters, so the result needs no
    // error check. No closing zero is written; the length comes from result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A key or text as one field of a line: one holding a tab, a line break or another control character (or
// starting with a quote) is shown quoted, its bytes escaped, so it can never pass for more fields or lines.
std::string field(std::string_view text) {
    // The cast matters where char is signed: bytes of UTF-8 text above 0x7f would be negative
    // there and count as control characters.
    const bool plain =
        std::none_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }) &&
        (text.empty() || text.front() != '"');
    if (plain) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '\t':
            quoted += "\\t";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                static constexpr char digits[] = "0123456789abcdef";
                quoted += "\\x";
                // High half first: byte 0x1b comes out as \x1b.
                quoted += digits[(static_cast<unsigned char>(c) >> 4) & 0xf];
                quoted += digits[static_cast<unsigned char>(c) & 0xf];
            } else {
                quoted += c;
            }
        }
    }
    return quoted + '"';
}

struct Shown {
    std::string_view type;
    std::string text;
};

// The caller must rule out an absent value first: a monostate would fall through to the last line,
// where std::get throws.
Shown show(const StoreValue& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) return {"int", std::to_string(*number)};
    if (const auto* real = std::get_if<float>(&value)) return {"float", floatText(*real)};
    return {"string", std::get<std::string>(value)};
}

std::optional<StoreKind> storeNamed(std::string_view name) {
    if (name == "plain") return StoreKind::plain;
    if (name == "guarded") return StoreKind::guarded;
    return std::nullopt;
}

int badUsage(std::ostream& err, std::string_view problem) {
    err << "error: " << problem << '\n' << usage << '\n';
    return 2;
}

} // namespace

int runStoreCommand(const std::filesystem::path& dataDir, std::span<const std::string> args,
                    std::ostream& out, std::ostream& err) {
    if (args.empty()) return badUsage(err, "no store command given");
    const std::string_view command = args[0];
    // The count includes the command word, so get STORE KEY is 3; 0 marks an unknown command. Once
    // the size matches, args[1] to args[3] can be read as far as the command uses them.
    const std::size_t wanted = command == "list"     ? 1
                               : command == "get"    ? 3
                               : command == "delete" ? 3
                               : command == "set"    ? 4
                                                     : 0;
    if (wanted == 0) return badUsage(err, "unknown store command '" + std::string(command) + "'");
    if (args.size() != wanted)
        return badUsage(err, "'" + std::string(command) + "' takes " + std::to_string(wanted - 1) +
                                 " argument" + (wanted == 2 ? "" : "s"));
    std::optional<StoreKind> store;
    if (wanted > 1 && !(store = storeNamed(args[1]))) return badUsage(err, "unknown store '" + args[1] + "'");
    std::optional<std::int32_t> guardedValue;
    if (command == "set" && store == StoreKind::guarded && !(guardedValue = parse<std::int32_t>(args[3])))
        return badUsage(err, "the guarded store holds ints only, not '" + args[3] + "'");
    std::optional<StoreValue> plainSet;
    if (command == "set" && store == StoreKind::plain && !(plainSet = plainValue(args[3])))
        return badUsage(err, "'" + args[3] + "' is outside the int range (" +
                                 std::to_string(std::numeric_limits<std::int32_t>::min()) + " to " +
                                 std::to_string(std::numeric_limits<std::int32_t>::max()) + ")");

    ErrorLines errors(err);
    // Declared after errors and so destroyed before it: whatever is reported while the stores
    // close still finds its observer alive.
    Stores stores(dataDir, &errors);
    // A store that lives in memory only shows nothing true about the folder.
    if (!stores.persistent()) return 1;
    if (command == "list") {
        for (const auto& [key, value] : stores.plain().entries()) {
            const Shown shown = show(value);
            // The type has its own column because the text alone cannot tell the int 5 from the
            // string "5".
            out << "plain\t" << field(key) << '\t' << shown.type << '\t' << field(shown.text) << '\n';
        }
        for (const auto& [key, value] : stores.guarded().entries())
            out << "guarded\t" << field(key) << "\tint\t" << value << '\n';
        return 0;
    }
    const std::string& key = args[2];
    if (command == "get") {
        // Starts as monostate and stays so when the key is not found, which the check after both
        // branches relies on.
        StoreValue value;
        if (store == StoreKind::plain)
            value = stores.plain().value(key);
        else {
            // Looks in the entries instead of reading the key, since a guarded read can move a
            // plain value over and delete the plain key, and a get must change nothing.
            const auto entries = stores.guarded().entries();
            if (const auto found = entries.find(key); found != entries.end()) value = found->second;
        }
        if (std::holds_alternative<std::monostate>(value)) {
            err << "error: no " << args[1] << " entry '" << key << "' in " << dataDir.string() << '\n';
            return 1;
        }
        // Unlike list, this prints the text unquoted, so a value holding a line break takes two
        // lines.
        out << show(value).text << '\n';
        return 0;
    }
    // The checks above have filled guardedValue or plainSet to match the store, so the one used
    // here is never empty.
    if (command == "set") {
        if (store == StoreKind::guarded)
            stores.guarded().setInt(key, *guardedValue);
        else if (const auto* number = std::get_if<std::int32_t>(&*plainSet))
            stores.plain().setInt(key, *number);
        else if (const auto* real = std::get_if<float>(&*plainSet))
            stores.plain().setFloat(key, *real);
        else
            stores.plain().setString(key, args[3]);
    } else if (store == StoreKind::guarded) {
        stores.guarded().deleteKey(key);
    } else {
        stores.plain().deleteKey(key);
    }
    // One save commits both stores, so the call on the plain store covers a guarded change too.
    return stores.plain().save() ? 0 : 1;
}

} // namespace steppe
