// Any bytes as the store file of a data folder: it opens, or it is kept aside whole with a fresh store in its
// place; either way the stores read, take a write and commit it.
#include "FuzzTargets.h"

#include "platform/storage/Stores.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdlib.h>
#include <vector>

namespace steppe::fuzz {

namespace {

namespace fs = std::filesystem;

// Every error line, so the contract can ask that each names the file.
class Errors : public StoreObserver {
public:
    std::vector<std::string> lines;
    void storeWrite(StoreKind, std::string_view, std::string_view, const StoreValue&) override {}
    void storeLog(bool error, std::string_view text) override {
        if (error) lines.emplace_back(text);
    }
};

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

struct Folder {
    fs::path path;
    Folder() {
        // In memory where the system has a folder for it: the store syncs every commit, and a disk's syncs
        // would hold the fuzzer to a few inputs a second.
        std::error_code error;
        const fs::path base =
            fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "steppe-fuzz-store-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
};

} // namespace

std::optional<std::string> storeFile(Bytes input) {
    // The key the seed stores were sealed with, so a whole seed opens with its guarded entries.
    static const std::string key = bytesOf(STEPPE_SOURCE_DIR "/tests/fuzz/store.key");
    Folder folder;
    if (folder.path.empty()) return "no temporary folder";
    writeBytes(folder.path / "install.key", key);
    ::chmod((folder.path / "install.key").c_str(), 0600);
    const std::string_view bytes(reinterpret_cast<const char*>(input.data()), input.size());
    writeBytes(folder.path / "steppe.db", bytes);
    const fs::path aside = folder.path / "steppe.db.corrupt-1";
    struct {
        std::map<std::string, std::int32_t> plain, guarded;
    } rewritten;
    {
        Errors errors;
        Stores stores(folder.path, &errors);
        if (!stores.persistent()) return "the stores run in memory only";
        for (const std::string& line : errors.lines)
            if (line.find("steppe.db") == std::string::npos) return "an error naming no file: " + line;
        if (fs::exists(aside)) {
            if (bytesOf(aside) != bytes) return "the file kept aside is not the file found";
            if (errors.lines.empty()) return "a file kept aside without a word";
        }
        // Every key read and written anew, one more of each store added, all in one commit: a file that
        // takes the new keys but quietly keeps the old values (a trigger, an index out of step) shows here.
        for (const auto& [name, value] : stores.plain().entries()) {
            (void)stores.plain().getString(name);
            rewritten.plain[name] = static_cast<std::int32_t>(rewritten.plain.size() + 1000);
        }
        for (const auto& [name, value] : stores.guarded().entries())
            rewritten.guarded[name] = stores.guarded().getInt(name) == 1 ? 2 : 1;
        rewritten.plain["FuzzPlain"] = 7;
        rewritten.guarded["FuzzGuarded"] = 11;
        for (const auto& [name, value] : rewritten.plain)
            stores.plain().setInt(name, value);
        for (const auto& [name, value] : rewritten.guarded)
            stores.guarded().setInt(name, value);
        if (!stores.commitFrame())
            return "the commit failed: " + (errors.lines.empty() ? "" : errors.lines.back());
    }
    Errors again;
    Stores stores(folder.path, &again);
    for (const auto& [name, value] : rewritten.plain)
        if (stores.plain().getInt(name) != value) return "a committed plain write did not come back";
    for (const auto& [name, value] : rewritten.guarded)
        if (stores.guarded().getInt(name) != value) return "a committed guarded write did not come back";
    if (fs::exists(folder.path / "steppe.db.corrupt-2")) return "the fresh store was refused in its turn";
    return std::nullopt;
}

} // namespace steppe::fuzz
