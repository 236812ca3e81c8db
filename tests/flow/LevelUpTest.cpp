/*
 * Checks a level's kill goal: reaching it completes the level once, after two seconds, and a goal
 * that cannot be reached is refused when the scene is built. The timed tests load a LevelScene
 * with a watcher, set CanBari::experience by hand, run time on and compare the recorded lines with
 * what a completion leaves. That counter is static and so shared between worlds, which is why each
 * test sets it after its own level has loaded. The refusal test needs no running world and calls
 * SceneBuilder directly.
 */
#include "flow/LevelUp.h"
#include "tests/flow/FlowFixture.h"

#include "platform/engine/SceneBuilder.h"

namespace steppe::testing {
namespace {

// Three soldiers stand by, switched off: the goal is one they could meet, and the counter is set by hand.
const Json kSoldier = {{"name", "Asker"},
                       {"active", false},
                       {"components",
                        {{{"type", "Mob"},
                          {"dead", {{"name", "Death"}, {"length", 1}, {"wrapMode", "ClampForever"}}},
                          {"attackClip", {{"name", "Strike"}, {"length", 1}}}}}}};
// Three soldiers match the goal of 3; with fewer, the builder's own rule would refuse the scene.
// The menu reference points at the hidden object that LevelScene adds.
const Json kWatcher = {
    {{"name", "Goal"},
     {"components", {{{"type", "LevelUp"}, {"GerekliExperience", 3}, {"LevelMenu", {{"ref", "menu"}}}}}}},
    kSoldier,
    kSoldier,
    kSoldier};

TEST(LevelUp, TheKillGoalWinsAtOrAboveItsValueTwoSecondsLater) {
    struct Case {
        const char* what;
        float kills;
        bool wins;
    };
    const Case cases[] = {
        {"one short", 2, false},
        {"exactly the goal", 3, true},
        {"two kills in one cycle jump over the goal", 4, true},
    };
    for (const Case& c : cases) {
        LevelScene level(kWatcher);
        CanBari::experience = c.kills;
        // 1.95 s is 117 frames and the 0.1 s below adds 6, so with the frame LevelScene has
        // already run the checks fall after 118 and 124 frames, on either side of 120.
        level.run(1.95);
        EXPECT_TRUE(level.lines.empty()) << c.what << ": nothing before 2 s";
        level.run(0.1);
        // An unmet goal must leave no line at all; a met one must leave exactly these lines in
        // this order, time stop first and coin last.
        EXPECT_EQ(level.lines, c.wins ? kLevel1Completed : std::vector<std::string>{}) << c.what;
        EXPECT_EQ(level.menuShown(), c.wins) << c.what;
        EXPECT_EQ(level.barPaysToo(), !c.wins) << c.what << ": a won level is the watcher's alone";
        auto* goal = level.world.findObjectOfType<LevelUp>();
        // Despite its name, die is true while the goal is still being watched and turns false on
        // completion.
        EXPECT_EQ(goal->die, !c.wins) << c.what << ": completed, never to run again";
    }
}

// The counter stops at the bar's base and counts only soldiers and hostages that fall: a goal above either
// can never be met.
TEST(LevelUp, AGoalNoCounterCanReachIsRefused) {
    auto scene = [](float goal, int soldiers, int hostages) {
        Json objects = {
            {{"name", "Bar"}, {"components", {{{"type", "CanBari"}, {"experienceBase", 10}}}}},
            {{"name", "Goal"}, {"components", {{{"type", "LevelUp"}, {"GerekliExperience", goal}}}}}};
        for (int i = 0; i < soldiers + hostages; ++i) {
            Json one = kSoldier;
            // The entries after the soldiers become hostages: with 2 soldiers and 1 hostage, index
            // 2 is changed, which makes three who can fall.
            if (i >= soldiers) one["components"][0]["type"] = "Rehine";
            objects.push_back(one);
        }
        Json document = Json::object();
        document["objects"] = objects;
        return document;
    };
    struct Case {
        const char* what;
        float goal;
        int soldiers;
        int hostages;
        std::string refusal; // empty: accepted
    };
    // Each refused row breaks one rule only. Goal 11 has 12 soldiers, so just the base of 10
    // stands in its way; goal 3 is well under the base, so just the head count of 2 does.
    const Case cases[] = {
        {"the base itself is reached", 10, 10, 0, ""},
        {"a hostage counts as one who falls", 3, 2, 1, ""},
        {"above the bar's base", 11, 12, 0,
         "Level1.json: object \"Goal\", component LevelUp, field GerekliExperience: goal 11 is above "
         "the action bar's experienceBase 10"},
        {"above those who can fall", 3, 2, 0,
         "Level1.json: object \"Goal\", component LevelUp, field GerekliExperience: goal 3 is above the 2 "
         "soldiers and hostages that can fall, so it is never met"},
    };
    SceneBuilder builder("content");
    for (const Case& c : cases) {
        try {
            builder.buildScene(scene(c.goal, c.soldiers, c.hostages), "Level1.json");
            // Both ways out are checked: a scene that builds must have no refusal listed, and one
            // that throws must have one, found somewhere within the message.
            EXPECT_EQ(c.refusal, "") << c.what << ": accepted";
        } catch (const SceneError& e) {
            EXPECT_NE(c.refusal, "") << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(LevelUp, AMetGoalPaysOnceEvenWhenTimeRunsAgain) {
    LevelScene level(kWatcher);
    CanBari::experience = 3;
    level.run(2.1);
    // The rest of the test makes sense only after a first payment, from 41 to 42, so it stops here
    // without one.
    ASSERT_EQ(level.money(), 42);
    // Completion stopped time; this sets it going again. In the five seconds that follow, a
    // watcher still at work would meet its goal a second time and pay 43.
    level.world.findObjectOfType<LevelUp>()->ResumeMethod();
    EXPECT_EQ(level.world.time().timeScale, 1);
    EXPECT_TRUE(level.menuShown());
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
    // The rows sit at the edges of the range: Level60 still opens Level61, but Level61 opens
    // nothing. Level0, Menu and the lower-case level1 do not count as levels either.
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
        // The time stop and the coin are expected in each row, and the unlock and its event, if
        // any, come between them.
        std::vector<std::string> expected = {"timescale 0"};
        expected.insert(expected.end(), c.unlock.begin(), c.unlock.end());
        expected.push_back("guarded CurrentMoney=42");
        EXPECT_EQ(level.lines, expected) << c.scene;
    }
}

} // namespace
} // namespace steppe::testing
