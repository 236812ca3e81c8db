#include "platform/storage/PlainStore.h"

#include <cmath>
#include <string>
#include <utility>

namespace steppe {

PlainStore::PlainStore(StoreDatabase& database, Entries entries)
    : database_(database), entries_(std::move(entries)) {}

namespace {

template <typename Value>
Value read(const PlainStore::Entries& entries, std::string_view key) {
    const auto found = entries.find(key);
    if (found == entries.end()) return Value{};
    const auto* value = std::get_if<Value>(&found->second);
    return value ? *value : Value{};
}

} // namespace

std::int32_t PlainStore::getInt(std::string_view key) const {
    return read<std::int32_t>(entries_, key);
}

float PlainStore::getFloat(std::string_view key) const {
    return read<float>(entries_, key);
}

std::string PlainStore::getString(std::string_view key) const {
    return read<std::string>(entries_, key);
}

StoreValue PlainStore::value(std::string_view key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? StoreValue{} : found->second;
}

bool PlainStore::exists(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

bool PlainStore::isInt(std::string_view key) const {
    const auto found = entries_.find(key);
    return found != entries_.end() && std::holds_alternative<std::int32_t>(found->second);
}

void PlainStore::setInt(std::string_view key, std::int32_t value) {
    set(key, value);
}

// The file cannot hold NaN (SQLite turns it into a null) and no reader could use it or an infinity: refused
// here, so one bad value never holds up the commit of everything else.
void PlainStore::setFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        database_.report(true, "plain entry '" + std::string(key) +
                                   "' not written: " + (std::isnan(value) ? "NaN" : "an infinite value") +
                                   " is not a value the store keeps");
        return;
    }
    set(key, value);
}

void PlainStore::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

// The entry changes before the observer hears of it, so an observer reading the store sees the new state.
void PlainStore::set(std::string_view key, StoreValue value) {
    entries_.insert_or_assign(std::string(key), value);
    written_.emplace(key);
    database_.stage(StoreKind::plain, key, value);
}

void PlainStore::deleteKey(std::string_view key) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) return;
    const std::string name = found->first; // the caller's key may be a view of the entry being erased
    entries_.erase(found);
    database_.stage(StoreKind::plain, name, StoreValue{});
}

bool PlainStore::save() {
    return database_.save();
}

} // namespace steppe
