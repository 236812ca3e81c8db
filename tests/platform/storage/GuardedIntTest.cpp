#include "platform/storage/GuardedInt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace steppe::test {
namespace {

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
    GuardedInt top = std::numeric_limits<std::int32_t>::max();
    top += 1;
    EXPECT_EQ(top, std::numeric_limits<std::int32_t>::min());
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
    bytes[sizeof money - 1] ^= 0x10;
    std::memcpy(static_cast<void*>(&money), bytes, sizeof money);
    EXPECT_EQ(money, 0);
}

} // namespace
} // namespace steppe::test
