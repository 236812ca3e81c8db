/*
 * Answers reads from masked ints in memory and stages each change in the database. A read tries
 * `entries_` first, then the plain store if `movesOver` allows it. Names are added to `held_` and
 * not removed, so a deleted key stays closed to plain values.
 */
#include "platform/storage/GuardedStore.h"

#include <string>
#include <utility>

namespace steppe {

GuardedStore::GuardedStore(StoreDatabase& database, PlainStore& plain,
                           StoreDatabase::Entries<std::int32_t> entries, StoreDatabase::Keys held,
                           bool heldUnknown)
    : database_(database), plain_(plain), held_(std::move(held)), heldUnknown_(heldUnknown) {
    for (const auto& [key, value] : entries)
        entries_.emplace(key, value);
}

// A plain value found in a file whose ledger was lost may be one planted in place of a guarded entry; one
// this run wrote is the game's own.
bool GuardedStore::movesOver(std::string_view key) const {
    return held_.find(key) == held_.end() && (!heldUnknown_ || plain_.writtenThisRun(key));
}

bool GuardedStore::exists(std::string_view key) const {
    if (entries_.find(key) != entries_.end()) return true;
    return movesOver(key) && plain_.exists(key);
}

std::int32_t GuardedStore::getInt(std::string_view key) {
    if (const auto found = entries_.find(key); found != entries_.end()) return found->second;
    if (movesOver(key) && plain_.isInt(key)) {
        const std::int32_t value = plain_.getInt(key);
        // With a plain 50 under the key, the first read stages a guarded 50, drops the plain entry
        // and returns 50; the next read finds it in `entries_`.
        setInt(key, value);
        plain_.deleteKey(key);
        return value;
    }
    return 0;
}

void GuardedStore::setInt(std::string_view key, std::int32_t value) {
    if (const auto found = entries_.find(key); found != entries_.end())
        found->second = value;
    else
        entries_.emplace(std::string(key), value);
    // Recorded at the first write, so `movesOver` refuses the name from here on, even after a
    // delete.
    if (held_.find(key) == held_.end()) held_.emplace(key);
    database_.stage(StoreKind::guarded, key, value);
}

void GuardedStore::deleteKey(std::string_view key) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) return;
    // Copied before the erase, which destroys the map's own string; `key` may be a view into it.
    const std::string name = found->first;
    entries_.erase(found);
    database_.stage(StoreKind::guarded, name, StoreValue{});
}

StoreDatabase::Entries<std::int32_t> GuardedStore::entries() const {
    StoreDatabase::Entries<std::int32_t> clear;
    // Each value is unmasked on the way out; one whose check copy disagrees comes out as 0.
    for (const auto& [key, value] : entries_)
        clear.emplace(key, value);
    return clear;
}

} // namespace steppe
