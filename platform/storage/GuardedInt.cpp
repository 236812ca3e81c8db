#include "platform/storage/GuardedInt.h"

#include <sodium.h>

#include <algorithm>
#include <bit>
#include <limits>

namespace steppe {

namespace {

// The check copy sits under a different mask, so flipping the same bits in both fields still shows.
std::uint32_t checkMask(std::uint32_t mask) {
    return std::rotl(mask, 13) ^ 0x9E3779B9u;
}

// A fresh mask on every write, so the masked field of one value does not stay put while the value changes.
std::uint32_t nextMask(std::uint32_t mask) {
    mask ^= mask << 13;
    mask ^= mask >> 17;
    mask ^= mask << 5;
    return mask;
}

// Money and stock stop at the ends of the int range: a wrapped sum would turn a fortune into a debt.
std::int32_t saturated(std::int64_t exact) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(exact, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

GuardedInt::GuardedInt(std::int32_t value) {
    if (sodium_init() < 0)
        mask_ = 0x5DEECE66u;
    else
        mask_ = randombytes_random() | 1u; // never 0: xorshift would stay at 0
    *this = value;
}

GuardedInt& GuardedInt::operator=(std::int32_t value) {
    mask_ = nextMask(mask_);
    const auto bits = static_cast<std::uint32_t>(value);
    masked_ = bits ^ mask_;
    check_ = ~bits ^ checkMask(mask_);
    return *this;
}

std::int32_t GuardedInt::value() const {
    const std::uint32_t bits = masked_ ^ mask_;
    if ((~check_ ^ checkMask(mask_)) != bits) return 0;
    return static_cast<std::int32_t>(bits);
}

GuardedInt& GuardedInt::operator+=(std::int32_t amount) {
    return *this = saturated(std::int64_t{value()} + amount);
}

GuardedInt& GuardedInt::operator-=(std::int32_t amount) {
    return *this = saturated(std::int64_t{value()} - amount);
}

std::int32_t GuardedInt::operator++(int) {
    const std::int32_t before = value();
    *this += 1;
    return before;
}

std::int32_t GuardedInt::operator--(int) {
    const std::int32_t before = value();
    *this -= 1;
    return before;
}

} // namespace steppe
