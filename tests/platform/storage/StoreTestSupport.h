/*
 * Gives the storage tests a temporary data folder, an observer that turns store events into lines
 * of text, and whole-file reading and writing. Tests declare the DataDir first and the Stores
 * last, so that destruction in reverse order ends the stores before the folder is removed.
 */
#pragma once

#include "platform/storage/StoreObserver.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <string>
#include <vector>

namespace steppe::test {

// A fresh data folder per test, removed afterwards.
class DataDir {
public:
    DataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "steppe-storage-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs a writable buffer;
        // path_ then keeps its own copy.
        path_ = mkdtemp(pattern.data());
    }
    ~DataDir() {
        std::error_code error;
        // The error_code overload reports failure without throwing, as an exception leaving a
        // destructor would end the test program.
        std::filesystem::remove_all(path_, error);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Strings are quoted so that "1" differs from the int 1. Floats get six decimals: 0.25 becomes
// 0.250000.
inline std::string describe(const StoreValue& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) return std::to_string(*number);
    if (const auto* real = std::get_if<float>(&value)) return std::to_string(*real);
    if (const auto* text = std::get_if<std::string>(&value)) return '"' + *text + '"';
    return "";
}

// Every event as one line, "guarded set Level5 1", "plain delete Level5", "plain save", and the log apart.
class RecordingObserver : public StoreObserver {
public:
    std::vector<std::string> events;
    std::vector<std::string> errors;
    std::vector<std::string> infos;

    void storeWrite(StoreKind store, std::string_view op, std::string_view key,
                    const StoreValue& value) override {
        std::string line = store == StoreKind::plain ? "plain " : "guarded ";
        line += op;
        // A save carries no key and no value, so its line is just "plain save".
        if (!key.empty()) line += " " + std::string(key);
        if (!std::holds_alternative<std::monostate>(value)) line += " " + describe(value);
        events.push_back(line);
    }
    void storeLog(bool error, std::string_view text) override { (error ? errors : infos).emplace_back(text); }
    void clear() {
        events.clear();
        errors.clear();
        infos.clear();
    }
};

// A file that cannot be opened gives an empty string, not an error.
inline std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the caller goes on.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace steppe::test
