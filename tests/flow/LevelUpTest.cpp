/*
 * Checks the kill goal from both ends: a scene whose goal cannot be reached is refused while it is
 * built, and a goal that is met stops time, unlocks, reports and pays in that order, once. The
 * kill count is the static CanBari::experience, not part of a level object, so tests set it after
 * building the level and before running it.
 */
#include "flow/LevelUp.h"
#include "tests/flow/FlowFixture.h"

#include "platform/engine/SceneBuilder.h"

namespace steppe::testing {
namespace {

// Three kills win. The "menu" reference is the hidden LevelMenu that LevelScene puts in each
// level.
const Json kWatcher = {
    {{"name", "Goal"},
     {"components", {{{"type", "LevelUp"}, {"GerekliExperience", 3}, {"LevelMenu", {{"ref", "menu"}}}}}}}};

TEST(LevelUp, TheKillGoalWinsAtOrAboveItsValueTwoSecondsLater) {
    struct Case {
        const char* what;
        float kills;
        bool wins;
    };
    // The last row rules out a test for equality: a count that goes from 2 straight to 4 never
    // reads 3.
    const Case cases[] = {
        {"one short", 2, false},
        {"exactly the goal", 3, true},
        {"two kills in one cycle jump over the goal", 4, true},
    };
    for (const Case& c : cases) {
        LevelScene level(kWatcher);
        CanBari::experience = c.kills;
        level.run(1.95);
        EXPECT_TRUE(level.lines.empty()) << c.what << ": nothing before 2 s";
        // 1.95 + 0.1 = 2.05 s, so the two runs stand on either side of the 2 s delay.
        level.run(0.1);
        EXPECT_EQ(level.lines, c.wins ? kLevel1Completed : std::vector<std::string>{}) << c.what;
        EXPECT_EQ(level.menuShown(), c.wins) << c.what;
        EXPECT_EQ(level.barPaysToo(), !c.wins) << c.what << ": a won level is the watcher's alone";
        auto* goal = level.world.findObjectOfType<LevelUp>();
        // die is true while the goal can still complete and false once it has.
        EXPECT_EQ(goal->die, !c.wins) << c.what << ": completed, never to run again";
    }
}

TEST(LevelUp, AGoalAboveTheBarsBaseIsRefused) {
    auto scene = [](float goal) {
        return Json{
            {"objects",
             {{{"name", "Bar"}, {"components", {{{"type", "CanBari"}, {"experienceBase", 10}}}}},
              {{"name", "Goal"}, {"components", {{{"type", "LevelUp"}, {"GerekliExperience", goal}}}}}}}};
    };
    // The builder is used without a World or a single frame, so the refusal comes from building
    // the scene, not from running it. The base is 10 in both scenes: a goal of 10 passes and 11
    // does not.
    SceneBuilder builder("content");
    EXPECT_NO_THROW(builder.buildScene(scene(10), "Level1.json")) << "the base itself is reached";
    try {
        builder.buildScene(scene(11), "Level1.json");
        ADD_FAILURE() << "accepted";
    } catch (const SceneError& e) {
        EXPECT_NE(
            std::string(e.what()).find(
                "Level1.json: object \"Goal\", component LevelUp, field GerekliExperience: goal 11 is above "
                "the action bar's experienceBase 10"),
            std::string::npos)
            << e.what();
    }
}

TEST(LevelUp, AMetGoalPaysOnceEvenWhenTimeRunsAgain) {
    LevelScene level(kWatcher);
    CanBari::experience = 3;
    level.run(2.1);
    ASSERT_EQ(level.money(), 42);
    level.world.findObjectOfType<LevelUp>()->ResumeMethod();
    EXPECT_EQ(level.world.time().timeScale, 1);
    EXPECT_TRUE(level.menuShown());
    // The kill count is still 3, so the goal stays met while time runs; only the spent completion
    // keeps the money at 42.
    level.run(5);
    EXPECT_EQ(level.money(), 42);
    EXPECT_EQ(level.lines,
              (std::vector<std::string>{"timescale 0", "guarded Level2=1", "analytics Level1Completed",
                                        "guarded CurrentMoney=42", "timescale 1"}));
    EXPECT_EQ(level.logs.front(), "LevelUp");
}

TEST(LevelUp, OnlyLevelsOneToSixtyUnlockTheNextAndSendTheirEvent) {
    struct Case {
        const char* scene;
        std::vector<std::string> unlock;
    };
    // Level60 still unlocks Level61, but Level61 unlocks nothing further. The match is exact, so
    // "level1" with a small letter counts as no level. Every row still stops time and pays.
    const Case cases[] = {
        {"Level1", {"guarded Level2=1", "analytics Level1Completed"}},
        {"Level37", {"guarded Level38=1", "analytics Level37Completed"}},
        {"Level60", {"guarded Level61=1", "analytics Level60Completed"}},
        {"Level61", {}},
        {"Level0", {}},
        {"Menu", {}},
        {"level1", {}},
    };
    for (const Case& c : cases) {
        LevelScene level(kWatcher, c.scene);
        CanBari::experience = 3;
        level.run(2.1);
        // The unlock lines belong between the stop of time and the payment, and the comparison
        // checks that order too.
        std::vector<std::string> expected = {"timescale 0"};
        expected.insert(expected.end(), c.unlock.begin(), c.unlock.end());
        expected.push_back("guarded CurrentMoney=42");
        EXPECT_EQ(level.lines, expected) << c.scene;
    }
}

} // namespace
} // namespace steppe::testing
