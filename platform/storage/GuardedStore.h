#pragma once

#include "platform/storage/GuardedInt.h"
#include "platform/storage/PlainStore.h"
#include "platform/storage/StoreDatabase.h"

#include <cstdint>
#include <string_view>

namespace steppe {

// Int keys kept sealed on disk and masked in memory. It reaches into the plain store only through the read
// rule: a plain int left under a name moves over at the first guarded read of that name, as long as the
// store has never held that name. A held key whose entry is gone was taken out by hand, and a plain value
// under its name is not what the game gave it.
class GuardedStore {
public:
    // `heldUnknown`: the ledger was lost, so any key may have been held; only a plain value this run wrote
    // moves over.
    GuardedStore(StoreDatabase& database, PlainStore& plain, StoreDatabase::Entries<std::int32_t> entries,
                 StoreDatabase::Keys held, bool heldUnknown = false);

    // Yes for a guarded entry, or a plain entry of the same name when the key was never held.
    bool exists(std::string_view key) const;
    // The guarded entry; else, for a key never held, a plain int of that name, which becomes the guarded
    // entry and leaves the plain store; else 0, writing nothing.
    std::int32_t getInt(std::string_view key);
    // Leaves a plain entry of the same name as it is.
    void setInt(std::string_view key, std::int32_t value);
    // For support tools; the game never deletes a guarded key. An absent key is left alone.
    void deleteKey(std::string_view key);
    // The guarded entries only, without the read rule: what `steppe store list` shows.
    StoreDatabase::Entries<std::int32_t> entries() const;

private:
    bool movesOver(std::string_view key) const;

    StoreDatabase& database_;
    PlainStore& plain_;
    StoreDatabase::Entries<GuardedInt> entries_;
    StoreDatabase::Keys held_;
    bool heldUnknown_ = false;
};

} // namespace steppe
