#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace steppe {

// Every key the guarded store has ever held, with the version of its last write. It is sealed as one blob
// and written in the same transaction as the entries, so on disk the two always agree, and no key can be
// taken out of it alone: an entry it does not list, or one older or newer than it says, was put there by
// hand.
class GuardedLedger {
public:
    struct Key {
        std::uint64_t version = 0; // raised by every write of the key, a delete included
        bool live = false;         // an entry stands under the key
    };
    std::map<std::string, Key, std::less<>> keys;
    // Raised by every commit that writes the ledger; the install key keeps the highest one it has seen, so a
    // ledger copied back from an earlier save shows as older than the last commit.
    std::uint64_t commits = 0;
    // The ledger was lost once (deleted, or a store file gone beside its install key): the keys it held are
    // not known, so a plain value found in the file never passes for a guarded one.
    bool lost = false;

    std::vector<unsigned char> encode() const;
    // Nothing for bytes that are not a whole ledger. Reads the form written before `commits` and `lost` too.
    static std::optional<GuardedLedger> decode(std::span<const unsigned char> bytes);
};

} // namespace steppe
