/*
 * Moves one walker in and out of a trigger volume and checks who completes the level, when, and
 * that it pays once. The position is set by hand and frames are stepped in between, so each entry
 * starts at a known time.
 */
#include "flow/Level.h"
#include "tests/flow/FlowFixture.h"

namespace steppe::testing {
namespace {

// The exit volume at the origin and one walker, standing off until a test moves it in.
Json exitAndWalker(const std::string& name, const std::string& tag) {
    // Size 2 around the origin reaches from -1 to 1, so a walker at x = 10 is well outside.
    // Gravity is off so that it stays at the height it is given.
    return {{{"name", "Exit"},
             {"components",
              {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 2, 2}}},
               {{"type", "Level"}, {"LevelMenu", {{"ref", "menu"}}}}}}},
            {{"name", name},
             {"tag", tag},
             {"transform", {{"position", {10, 0, 0}}}},
             {"components", {{{"type", "Rigidbody"}, {"useGravity", false}}, {{"type", "BoxCollider"}}}}}};
}

TEST(Level, TheHeroOrAHostageWalkingOutWinsTheLevelOnce) {
    struct Case {
        const char* name;
        const char* tag;
        bool wins;
    };
    // Karakter wins even untagged while a Wolf tagged Player does not, so the Player tag alone is
    // not enough.
    const Case cases[] = {
        {"Karakter", "Player", true}, {"Rehine", "Rehine", true}, {"Karakter", "Untagged", true},
        {"Soldier", "Enemy", false},  {"Wolf", "Player", false},
    };
    for (const Case& c : cases) {
        LevelScene level(exitAndWalker(c.name, c.tag));
        GameObject* walker = level.world.find(c.name);
        // In, out and in again: the second entry schedules another completion that the guard stops.
        walker->transform().setPosition({0, 0, 0});
        level.run(0.5);
        walker->transform().setPosition({10, 0, 0});
        level.run(0.5);
        walker->transform().setPosition({0, 0, 0});
        level.run(0.9);
        EXPECT_TRUE(level.lines.empty()) << c.name << ": nothing before 2 s";
        // 0.5 + 0.5 + 0.9 = 1.9 s since the first entry, and this makes 2.1. The second entry came
        // at 1 s, so its completion is due at 3 s.
        level.run(0.2);
        EXPECT_EQ(level.lines, c.wins ? kLevel1Completed : std::vector<std::string>{}) << c.name;
        EXPECT_EQ(level.menuShown(), c.wins) << c.name;
        EXPECT_EQ(level.logs, c.wins ? std::vector<std::string>(4, "LevelUp") : std::vector<std::string>{})
            << c.name;
        // The win stopped time, so the second completion can fall due only once time runs again.
        level.world.setTimeScale(1);
        level.run(3);
        EXPECT_EQ(level.money(), c.wins ? 42 : 41) << c.name << ": pays once";
    }
}

} // namespace
} // namespace steppe::testing
