/*
 * Plays a level with a boss soldier frame by frame and reads from the trace what its fall sets
 * off. The watcher holds a reference to the soldier, so the main case is a win that falls due
 * after the soldier has been removed. The tests change health directly or through getHit, then
 * step the clock and compare lines, menu and money.
 */
#include "flow/Boss.h"
#include "tests/flow/FlowFixture.h"

namespace steppe::testing {
namespace {

// A boss soldier beside the hero, so its decision cycle runs and it dies on its own once its health is gone.
const Json kBossLevel = {
    {{"name", "Karakter"}, {"tag", "Player"}, {"transform", {{"position", {1, 0, 0}}}}},
    {{"id", "boss"},
     {"name", "BossSoldier"},
     {"tag", "Enemy"},
     {"components",
      {{{"type", "Animation"}},
       {{"type", "Mob"},
        {"range", 2},
        {"rangeOfTheView", 10},
        {"maxHealth", 500},
        {"run", {{"name", "Run"}, {"length", 1}, {"wrapMode", "Loop"}}},
        {"idle", {{"name", "Idle"}, {"length", 1}, {"wrapMode", "Loop"}}},
        {"dead", {{"name", "Dead"}, {"length", 1}, {"wrapMode", "ClampForever"}}},
        {"attackClip", {{"name", "Attack"}, {"length", 1.2}}}}}}},
    {{"name", "Watcher"},
     {"components", {{{"type", "Boss"}, {"target", {{"ref", "boss"}}}, {"OverMenu", {{"ref", "menu"}}}}}}}};

TEST(Boss, TheBossFallingWinsTheLevelThreeAndAHalfSecondsLaterEvenOnceItIsGone) {
    LevelScene level(kBossLevel);
    level.run(1.5);
    Mob* boss = level.world.findObjectOfType<Mob>();
    ASSERT_NE(boss, nullptr);
    boss->getHit(10000);
    level.run(1.2);
    EXPECT_EQ(level.world.find("BossSoldier"), nullptr) << "the soldier's own death has removed it";
    EXPECT_TRUE(level.lines.empty());
    // 1.2 + 2.4 = 3.6 s since the hit, just past the 3.5 s delay.
    level.run(2.4);
    EXPECT_EQ(level.lines, kLevel1Completed);
    EXPECT_TRUE(level.menuShown());
    EXPECT_FALSE(level.barPaysToo());
    EXPECT_EQ(level.logs.front(), "Öldü");
    level.world.findObjectOfType<Boss>()->ResumeMethod();
    // Five more seconds after resuming give a repeated completion time to pay; the balance has to
    // stay at 41 + 1 = 42.
    level.run(5);
    EXPECT_EQ(level.money(), 42);
}

TEST(Boss, ABossAtZeroHealthIsHeldThereAndAnUnsetTargetNeverWins) {
    LevelScene level(kBossLevel);
    Mob* boss = level.world.findObjectOfType<Mob>();
    // Written straight to the field, without getHit, so a single frame of the watcher has to bring
    // it back to 0.
    boss->health = -5;
    level.run(1.0 / 60);
    EXPECT_EQ(boss->health, 0);

    LevelScene unset(Json::array({{{"name", "Watcher"}, {"components", {{{"type", "Boss"}}}}}}));
    unset.run(5);
    EXPECT_TRUE(unset.lines.empty());
    auto* watcher = unset.world.findObjectOfType<Boss>();
    EXPECT_TRUE(watcher->dying && watcher->die) << "still armed";
}

} // namespace
} // namespace steppe::testing
