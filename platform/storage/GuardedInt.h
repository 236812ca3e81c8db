#pragma once

#include <cstdint>

namespace steppe {

// An int that a memory scanner cannot find or edit by its value: held XOR a per-instance random mask, with
// a second copy under another mask to notice an edit. A value edited from outside reads as 0, as an altered
// sealed entry on disk reads as absent.
class GuardedInt {
public:
    GuardedInt(std::int32_t value = 0);
    GuardedInt(const GuardedInt& other) : GuardedInt(other.value()) {}
    GuardedInt& operator=(const GuardedInt& other) { return *this = other.value(); }
    GuardedInt& operator=(std::int32_t value);

    operator std::int32_t() const { return value(); }
    std::int32_t value() const;

    // Stops at the ends of the int range rather than wrapping around.
    GuardedInt& operator+=(std::int32_t amount);
    GuardedInt& operator-=(std::int32_t amount);
    GuardedInt& operator++() { return *this += 1; }
    GuardedInt& operator--() { return *this -= 1; }
    std::int32_t operator++(int);
    std::int32_t operator--(int);

private:
    std::uint32_t mask_ = 0;
    std::uint32_t masked_ = 0;
    std::uint32_t check_ = 0;
};

} // namespace steppe
