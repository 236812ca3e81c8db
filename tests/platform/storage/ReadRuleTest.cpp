/*
 * Pins down how a guarded read falls back on the plain store. An int found only there is moved:
 * set in guarded, then deleted from plain, with both steps reported to the observer. An existing
 * guarded entry wins and leaves plain untouched. The table sends one key through these cases and
 * compares the answers, the entries left behind and the events; the last test checks that
 * writeSelection() keeps its keys readable from both stores despite the move.
 */
#include "StoreTestSupport.h"

#include "platform/storage/SelectionKeys.h"
#include "platform/storage/Stores.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace steppe::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct ReadCase {
    const char* name;
    // An empty StoreValue stands for no plain entry, and nullopt below for no guarded one, which
    // keeps absence apart from a stored 0.
    StoreValue plainBefore;
    std::optional<std::int32_t> guardedBefore;
    bool exists;
    std::int32_t read;
    StoreValue plainAfter;
    std::optional<std::int32_t> guardedAfter;
    std::vector<std::string> events;
};

class GuardedRead : public ::testing::TestWithParam<ReadCase> {};

// A variant holds one alternative at a time, so at most one of these lines writes; an empty value
// writes nothing.
void put(Stores& stores, const StoreValue& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) stores.plain().setInt("Key", *number);
    if (const auto* real = std::get_if<float>(&value)) stores.plain().setFloat("Key", *real);
    if (const auto* text = std::get_if<std::string>(&value)) stores.plain().setString("Key", *text);
}

TEST_P(GuardedRead, FollowsTheReadRule) {
    const ReadCase& c = GetParam();
    DataDir dir;
    RecordingObserver observer;
    Stores stores(dir.path(), &observer);
    put(stores, c.plainBefore);
    if (c.guardedBefore) stores.guarded().setInt("Key", *c.guardedBefore);
    // Drops the events of the setup writes above, which would otherwise be compared with c.events.
    observer.clear();

    EXPECT_EQ(stores.guarded().exists("Key"), c.exists);
    EXPECT_EQ(stores.guarded().getInt("Key"), c.read);

    EXPECT_EQ(stores.plain().value("Key"), c.plainAfter);
    // Uses entries() because another guarded getInt() could itself move the plain value and hide
    // what the first reads left behind.
    const auto guarded = stores.guarded().entries();
    EXPECT_EQ(guarded.count("Key") ? std::optional(guarded.at("Key")) : std::nullopt, c.guardedAfter);
    EXPECT_THAT(observer.events, ElementsAreArray(c.events));
    // A second read is answered by the guarded entry, or still finds nothing: never a second move.
    observer.clear();
    EXPECT_EQ(stores.guarded().getInt("Key"), c.read);
    EXPECT_THAT(observer.events, IsEmpty());
}

// In PlainIntMovesOver, plain holds 1 and guarded nothing: exists() is true, getInt() gives 1, and
// afterwards only guarded has the key. In GuardedZeroIsAnEntry the guarded 0 wins over the plain
// 1, so zero must not be taken for absence.
INSTANTIATE_TEST_SUITE_P(
    Cases, GuardedRead,
    ::testing::Values(
        ReadCase{
            "PlainIntMovesOver", 1, std::nullopt, true, 1, {}, 1, {"guarded set Key 1", "plain delete Key"}},
        ReadCase{"AbsentReadsZeroAndWritesNothing", {}, std::nullopt, false, 0, {}, std::nullopt, {}},
        ReadCase{"GuardedEntryWinsOverPlain", 3, 7, true, 7, 3, 7, {}},
        ReadCase{"GuardedZeroIsAnEntry", 1, 0, true, 0, 1, 0, {}},
        ReadCase{"PlainNegativeMovesOver",
                 -20,
                 std::nullopt,
                 true,
                 -20,
                 {},
                 -20,
                 {"guarded set Key -20", "plain delete Key"}},
        // Only an int entry moves; a float or string of that name still counts for exists.
        ReadCase{"PlainFloatStays", 0.5f, std::nullopt, true, 0, 0.5f, std::nullopt, {}},
        ReadCase{
            "PlainStringStays", std::string("1"), std::nullopt, true, 0, std::string("1"), std::nullopt, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GuardedWrite, LeavesThePlainEntryAlone) {
    DataDir dir;
    Stores stores(dir.path());
    stores.plain().setInt("Kilic1", 1);
    stores.guarded().setInt("Kilic1", 0);
    EXPECT_EQ(stores.plain().getInt("Kilic1"), 1);
    EXPECT_EQ(stores.guarded().getInt("Kilic1"), 0);
}

TEST(GuardedRead, MovedEntryStaysMovedAfterReopen) {
    DataDir dir;
    {
        Stores stores(dir.path());
        stores.plain().setInt("Level5", 1);
        stores.commitFrame();
    }
    {
        RecordingObserver observer;
        Stores stores(dir.path(), &observer);
        EXPECT_TRUE(stores.guarded().exists("Level5"));
        EXPECT_EQ(stores.guarded().getInt("Level5"), 1);
        EXPECT_THAT(observer.events, ElementsAre("guarded set Level5 1", "plain delete Level5"));
        // Both halves of the move go into this one commit, and the reopened stores below must show
        // both.
        EXPECT_TRUE(stores.commitFrame());
    }
    Stores stores(dir.path());
    EXPECT_FALSE(stores.plain().exists("Level5"));
    // at() throws if the guarded entry is missing, and entries() shows what the store itself
    // holds.
    EXPECT_EQ(stores.guarded().entries().at("Level5"), 1);
}

TEST(Selection, EveryReaderSeesTheLatestChoice) {
    DataDir dir;
    Stores stores(dir.path());
    constexpr std::array<std::string_view, 3> bows{"Yay1", "Yay2", "Yay3"};
    ASSERT_TRUE(writeSelection(stores, bows, "Yay2"));
    EXPECT_EQ(stores.guarded().getInt("Yay2"), 1);
    ASSERT_TRUE(writeSelection(stores, bows, "Yay3"));
    // The earlier guarded read must neither hide the new choice nor have taken the plain keys away.
    EXPECT_EQ(stores.guarded().getInt("Yay2"), 0);
    EXPECT_EQ(stores.guarded().getInt("Yay3"), 1);
    EXPECT_EQ(stores.plain().getInt("Yay2"), 0);
    EXPECT_EQ(stores.plain().getInt("Yay3"), 1);
    EXPECT_EQ(stores.plain().getInt("Yay1"), 0);
    // A 0 alone could also mean a missing key; exists() shows that the bows not chosen are written
    // too.
    EXPECT_TRUE(stores.plain().exists("Yay1"));

    // Kilic2 is not in the list, so the call is refused and the earlier choice of Yay3 stands.
    EXPECT_FALSE(writeSelection(stores, bows, "Kilic2"));
    EXPECT_EQ(stores.plain().getInt("Yay3"), 1);
}

} // namespace
} // namespace steppe::test
