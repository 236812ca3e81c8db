#pragma once

#include "platform/storage/GuardedStore.h"
#include "platform/storage/PlainStore.h"
#include "platform/storage/StoreDatabase.h"
#include "platform/storage/StoreObserver.h"

#include <filesystem>

namespace steppe {

// The plain and the guarded store of one data folder. Files there:
//   steppe.db (+ steppe.db-wal, steppe.db-shm while open)  both stores, SQLite
//   install.key                                             the per-install sealing key, mode 0600, and the
//                                                           sealed count of the guarded store's commits
//   steppe.db.corrupt-N, install.key.bad-N                  bad files (or links) kept aside, never read again
//   steppe.db.tampered-N                                    a store altered by hand, as it was found
// No file there is opened through a link. Without a data folder both stores live in memory and nothing is
// written to disk.
// Opening never fails; what went wrong is reported to the observer. Not thread-safe: the frame loop's thread.
class Stores {
public:
    explicit Stores(const std::filesystem::path& dataDir, StoreObserver* observer = nullptr);
    Stores(const Stores&) = delete;
    Stores& operator=(const Stores&) = delete;

    PlainStore& plain() { return plain_; }
    GuardedStore& guarded() { return guarded_; }
    // The observer must outlive the stores or be replaced first.
    void setObserver(StoreObserver* observer) { database_.setObserver(observer); }

    // The engine calls this at the end of every frame: one transaction if anything was written.
    bool commitFrame() { return database_.commitFrame(); }
    bool pending() const { return database_.pending(); }
    // False when the folder's store could not be opened and both stores live in memory only.
    bool persistent() const { return database_.persistent(); }
    // The last commit failed; its changes are retried at the next.
    bool failing() const { return database_.failing(); }

private:
    StoreDatabase database_;
    PlainStore plain_;
    GuardedStore guarded_;
};

} // namespace steppe
