#pragma once

#include "platform/storage/StoreDatabase.h"
#include "platform/storage/StoreValue.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace steppe {

// Keys with int, float or string values. Every write is seen by later reads at once and reaches the file at
// the end of the frame, or at the next save. A read of an absent key, or of a key of another type, gives the
// type's default.
class PlainStore {
public:
    using Entries = StoreDatabase::Entries<StoreValue>;

    PlainStore(StoreDatabase& database, Entries entries);

    std::int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;
    // monostate when absent.
    StoreValue value(std::string_view key) const;
    bool exists(std::string_view key) const;
    bool isInt(std::string_view key) const;
    const Entries& entries() const { return entries_; }
    // Written (or deleted) through this store since it opened, not found in the file.
    bool writtenThisRun(std::string_view key) const { return written_.find(key) != written_.end(); }

    void setInt(std::string_view key, std::int32_t value);
    // A NaN or infinite value is refused with an error line, leaving the entry as it was.
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    // An absent key is left alone and reported nowhere.
    void deleteKey(std::string_view key);
    // Writes everything written so far in both stores; false when that failed (the changes stay pending).
    bool save();

private:
    void set(std::string_view key, StoreValue value);

    StoreDatabase& database_;
    Entries entries_;
    StoreDatabase::Keys written_;
};

} // namespace steppe
