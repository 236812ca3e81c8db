#pragma once

#include "platform/storage/StoreObserver.h"
#include "platform/storage/StoreValue.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace steppe {

// The one file both stores persist to: `steppe.db` in the data folder, SQLite in WAL mode (steppe.db-wal
// and steppe.db-shm sit beside it while it is open). Plain entries are rows of key and value; a guarded
// entry is a row of a keyed hash of its name and the sealed name, value and version; the guarded store's
// ledger is one sealed row of every key it has held. Changes are staged in memory and written in one
// transaction per commit, so a crash loses at most what was staged since the last one. Several processes
// may write one file: each commit reads the ledger inside its transaction and writes its changes over what
// the others committed.
class StoreDatabase {
public:
    template <typename Value>
    using Entries = std::map<std::string, Value, std::less<>>;
    using Keys = std::set<std::string, std::less<>>;

    // Never fails: a damaged or empty file, a link, a file that is not a store (another schema, triggers)
    // or one that takes no commit is kept aside as found (steppe.db.corrupt-N) and a fresh store started; a
    // file that cannot be opened at all leaves the stores in memory only. Each case reports one error.
    // Guarded rows are checked against the ledger here. Without a data folder the store is held in memory and
    // no file is made.
    StoreDatabase(const std::filesystem::path& dataDir, StoreObserver* observer);
    // Commits what is still staged, so an orderly shutdown loses nothing.
    ~StoreDatabase();
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;

    void setObserver(StoreObserver* observer);
    const std::filesystem::path& file() const { return file_; }

    // What the file held when it was opened; the stores take it once.
    Entries<StoreValue> takePlainEntries();
    Entries<std::int32_t> takeGuardedEntries();
    // Every key the guarded store has held, by its ledger: these never take a plain value.
    Keys takeHeldKeys();
    // False when no file could be opened and the stores live in memory only.
    bool persistent() const;
    // The last commit failed; its changes wait for the next.
    bool failing() const;
    // The ledger was lost once: a plain value found in the file never passes for a guarded one.
    bool ledgerLost() const;
    // A line for the observer's log.
    void report(bool error, std::string_view text);

    // A set, or a delete when the value is monostate; reported to the observer at once, written at the next
    // commit.
    void stage(StoreKind store, std::string_view key, const StoreValue& value);
    bool pending() const;

    // Writes what is staged, if anything. A failure reports one error (once until a commit succeeds again),
    // keeps everything staged and returns false.
    bool commitFrame();
    // The same, and a "save" to the observer once it succeeded.
    bool save();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    StoreObserver* observer_ = nullptr;
    std::filesystem::path file_;
};

} // namespace steppe
