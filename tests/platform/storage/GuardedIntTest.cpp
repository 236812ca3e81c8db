/*
 * Checks that GuardedInt behaves as an int in arithmetic and comparison, that it stops at the ends
 * of the range instead of wrapping, and that its memory neither shows the value nor accepts an
 * outside edit. The last two tests work on the object's raw bytes through memcpy, beneath its
 * operators. Each test builds its own objects, so their order does not matter.
 */
#include "platform/storage/GuardedInt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace steppe::test {
namespace {

// Looks for the value's four bytes in native order at every offset, aligned or not.
bool bytesContain(const GuardedInt& guarded, std::int32_t value) {
    std::string bytes(sizeof guarded, '\0');
    std::memcpy(bytes.data(), &guarded, sizeof guarded);
    return bytes.find(std::string(reinterpret_cast<const char*>(&value), sizeof value)) != std::string::npos;
}

TEST(GuardedInt, WorksLikeAnInt) {
    GuardedInt money = 41;
    money += 1;
    EXPECT_EQ(money, 42);
    money -= 62;
    EXPECT_EQ(money, -20);
    // Postfix returns the old value and prefix the new one: this line returns -20 and leaves -19,
    // the next stores and returns -18.
    EXPECT_EQ(money++, -20);
    EXPECT_EQ(++money, -18);
    EXPECT_EQ(money--, -18);
    EXPECT_EQ(--money, -20);
    EXPECT_TRUE(money < 0 && money != 0 && money >= -20);
    GuardedInt copy = money;
    copy = 7;
    EXPECT_EQ(money, -20);
    EXPECT_EQ(copy, 7);
    EXPECT_TRUE(copy > money);
}

TEST(GuardedInt, StopsAtTheEndsOfTheIntRange) {
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t bottom = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t start;
        char op;
        std::int32_t amount;
        int times;
        std::int32_t reads;
    };
    // In the first case 2147483645 + 5 would pass the top by 3, so it is held at 2147483647, and
    // the second addition leaves it there. Subtracting bottom has a row of its own because -bottom
    // does not fit an int32.
    const Case cases[] = {
        {2147483645, '+', 5, 2, top},
        {top, '+', 1, 1, top},
        {top, '+', top, 3, top},
        {top, '-', bottom, 1, top},
        {-2147483645, '-', 5, 2, bottom},
        {bottom, '-', 1, 1, bottom},
        {bottom, '+', bottom, 1, bottom},
        {bottom, '-', top, 1, bottom},
        {top, '-', top, 1, 0},
        {bottom, '+', 1, 1, bottom + 1},
        // Inside the range nothing changes: a debt stays a debt.
        {30, '-', 50, 1, -20},
        {-20, '+', 50, 1, 30},
        {0, '-', 1, 3, -3},
    };
    for (const Case& c : cases) {
        GuardedInt value = c.start;
        for (int i = 0; i < c.times; ++i) {
            if (c.op == '+')
                value += c.amount;
            else
                value -= c.amount;
        }
        EXPECT_EQ(value, c.reads) << c.start << " " << c.op << " " << c.amount << " x" << c.times;
    }
    GuardedInt low = bottom;
    EXPECT_EQ(low--, bottom);
    EXPECT_EQ(--low, bottom);
    GuardedInt high = top;
    EXPECT_EQ(high++, top);
    EXPECT_EQ(++high, top);
}

TEST(GuardedInt, HidesItsValueFromAMemoryScan) {
    // A scanner searches for the value, changes it in game and searches again; neither step may find it.
    for (const std::int32_t value : {1234567, 1234568, 100, 0}) {
        GuardedInt held = 1234567;
        held = value;
        EXPECT_FALSE(bytesContain(held, value)) << value;
    }
}

TEST(GuardedInt, ReadsZeroOnceEditedFromOutside) {
    GuardedInt money = 500;
    unsigned char bytes[sizeof money];
    std::memcpy(bytes, &money, sizeof money);
    // An XOR with a non-zero mask changes the byte whatever it held, so the edit can never leave
    // the object as it was.
    bytes[sizeof money - 1] ^= 0x10;
    std::memcpy(static_cast<void*>(&money), bytes, sizeof money);
    EXPECT_EQ(money, 0);
}

} // namespace
} // namespace steppe::test
