/*
 * Turns a ledger into flat bytes and back. Encoding writes the newer format, while decoding also
 * takes the first one, so an old ledger changes format when it is next encoded. Decoding eats the
 * span from the front and gives up at the first field that is cut short or out of range, so no
 * half-read ledger comes out.
 */
#include "platform/storage/GuardedLedger.h"

namespace steppe {

namespace {

// Layout: a format byte; from format 2 on, the commits (8 bytes) and the lost flag (1); then per key: version
// (8 bytes), live (1), name length (4), name; all little-endian.
constexpr unsigned char firstFormat = 1;
constexpr unsigned char format = 2;

void put(std::vector<unsigned char>& bytes, std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Moves the caller's span past the number, or leaves it as it was when too few bytes remain. The
// bytes 05 01 00 00 read with size 4 give 261. A size above 8 would shift past the 64 bits.
std::optional<std::uint64_t> take(std::span<const unsigned char>& bytes, std::size_t size) {
    if (bytes.size() < size) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= std::uint64_t{bytes[i]} << (8 * i);
    bytes = bytes.subspan(size);
    return value;
}

} // namespace

std::vector<unsigned char> GuardedLedger::encode() const {
    std::vector<unsigned char> bytes{format};
    put(bytes, commits, 8);
    put(bytes, lost ? 1 : 0, 1);
    for (const auto& [name, key] : keys) {
        put(bytes, key.version, 8);
        put(bytes, key.live ? 1 : 0, 1);
        put(bytes, name.size(), 4);
        bytes.insert(bytes.end(), name.begin(), name.end());
    }
    return bytes;
}

std::optional<GuardedLedger> GuardedLedger::decode(std::span<const unsigned char> bytes) {
    if (bytes.empty() || (bytes[0] != firstFormat && bytes[0] != format)) return std::nullopt;
    const bool counted = bytes[0] == format;
    bytes = bytes.subspan(1);
    GuardedLedger ledger;
    if (counted) {
        const auto commits = take(bytes, 8);
        const auto lost = take(bytes, 1);
        if (!commits || !lost || *lost > 1) return std::nullopt;
        ledger.commits = *commits;
        ledger.lost = *lost == 1;
    }
    // No key count is stored: the keys run to the end of the bytes, so stray bytes after the last
    // one fail as a broken key.
    while (!bytes.empty()) {
        const auto version = take(bytes, 8);
        const auto live = take(bytes, 1);
        const auto size = take(bytes, 4);
        if (!version || !live || *live > 1 || !size || bytes.size() < *size) return std::nullopt;
        std::string name(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(*size));
        bytes = bytes.subspan(*size);
        // A name listed twice is refused, since its two versions could disagree; encode walks a
        // map and cannot write one.
        if (!ledger.keys.emplace(std::move(name), Key{*version, *live == 1}).second) return std::nullopt;
    }
    return ledger;
}

} // namespace steppe
