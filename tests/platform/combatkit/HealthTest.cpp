/*
 * Checks that health is kept within its range, reported after a change and closed by a single
 * death, for HeroController and for the Health component. The hero tests share a fixture that
 * loads one object and then listens, gathering each reported health and counting deaths. A table
 * covers single changes, and separate tests cover sequences where an earlier change affects a
 * later one.
 */
#include "platform/combatkit/Health.h"
#include "platform/combatkit/HeroController.h"
#include "tests/platform/combatkit/CombatFixture.h"

#include <gmock/gmock.h>

namespace steppe::testing {
namespace {

using ::testing::ElementsAre;

class HeroHealth : public CombatTest {
protected:
    // The listeners are added after loading, so anything reported during the load is not recorded.
    HeroController& hero(float health, int maxHealth) {
        load(Json::array({{{"name", "Karakter"},
                           {"components",
                            {{{"type", "HeroController"}, {"health", health}, {"maxHealth", maxHealth}}}}}}));
        auto& controller = component<HeroController>("Karakter");
        controller.onHealthChanged.addListener([this](const Value& v) { changes.push_back(asFloat(v)); });
        controller.onDeath.addListener([this](const Value&) { ++deaths; });
        return controller;
    }
    std::vector<float> changes;
    int deaths = 0;
};

struct Change {
    const char* name;
    float health;
    int maxHealth;
    float amount;
    // Both the health after the change and the value that the event must carry.
    float expected;
    bool dead;
};

// WithParamInterface adds the parameter to a fixture that already derives from Test; TestWithParam
// would bring in a second Test base.
class HeroChange : public HeroHealth, public ::testing::WithParamInterface<Change> {};

// For example 40 + 250 = 290 is cut to the maximum 250, and 20 - 30 = -10 becomes 0 and kills. A
// full hero given 100 more still reports 100: an event is raised even when the value stays the
// same.
TEST_P(HeroChange, ClampsToRangeAndReportsTheNewHealth) {
    const Change& c = GetParam();
    auto& controller = hero(c.health, c.maxHealth);
    controller.changeHealth(c.amount);
    EXPECT_FLOAT_EQ(controller.health, c.expected);
    EXPECT_EQ(controller.isDead(), c.dead);
    EXPECT_THAT(changes, ElementsAre(c.expected));
    EXPECT_EQ(deaths, c.dead ? 1 : 0);
}

// The row's name becomes part of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Combat, HeroChange,
                         ::testing::Values(Change{"MaximumAtFullStaysFull", 100, 100, 100, 100, false},
                                           Change{"MaximumWhenWoundedFills", 40, 250, 250, 250, false},
                                           Change{"SmallHeal", 40, 100, 25.5f, 65.5f, false},
                                           Change{"HurtBeyondZeroStopsAtZero", 20, 100, -30, 0, true},
                                           Change{"HurtToExactlyZeroKills", 20, 100, -20, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroHealth, DeadHeroIgnoresEveryLaterChange) {
    auto& controller = hero(10, 100);
    // 10 - 50 stops at 0 and kills. The heal and the hurt after it must neither change the health
    // nor raise an event.
    controller.changeHealth(-50);
    controller.changeHealth(100);
    controller.changeHealth(-5);
    EXPECT_FLOAT_EQ(controller.health, 0);
    EXPECT_TRUE(controller.isDead());
    EXPECT_THAT(changes, ElementsAre(0.0f));
    EXPECT_EQ(deaths, 1);
}

TEST_F(HeroHealth, RaisedMaximumThenChangeByItLeavesTheHeroFull) {
    // The shield bonus, then the armour bonus, each followed by a change of the new maximum.
    auto& controller = hero(150, 400);
    // Raising the maximum reports nothing by itself, so only two values are expected below. The
    // change then gives 150 + 800 = 950, cut to 800, and later 800 + 2800 = 3600, cut to 2800.
    controller.setMaxHealth(800);
    controller.changeHealth(800);
    controller.setMaxHealth(2800);
    controller.changeHealth(2800);
    EXPECT_FLOAT_EQ(controller.health, 2800);
    EXPECT_THAT(changes, ElementsAre(800.0f, 2800.0f));
}

TEST_F(CombatTest, CharacterHealthReportsEachHitAndDiesOnce) {
    // The scene hides the body at death; the hits come by name, as event lists and delayed calls send them.
    load(Json::array({{{"id", "deer"},
                       {"name", "Deer"},
                       {"components",
                        {{{"type", "Health"},
                          {"maxHealth", 100},
                          {"onDeath", {{{"target", "deer"}, {"method", "setActive"}, {"arg", false}}}}}}}}}));
    auto& health = component<Health>("Deer");
    // The lookup uses the registered name, which differs in case from the C++ method.
    const MethodInfo* takeDamage = health.typeInfo().method("TakeDamage");
    ASSERT_NE(takeDamage, nullptr);
    std::vector<float> hits;
    int deaths = 0;
    health.onHit.addListener([&](const Value& v) { hits.push_back(asFloat(v)); });
    health.onDeath.addListener([&](const Value&) { ++deaths; });
    health.takeDamage(30);
    EXPECT_FLOAT_EQ(health.fraction(), 0.7f);
    // 70 - 95 stops at 0, so listeners receive 0 and not -25.
    callMethod(health, *takeDamage, 95.0f);
    // The scene's own onDeath entry switched the object off, which shows that it ran beside the
    // listener added here.
    EXPECT_FALSE(health.gameObject().activeSelf());
    // A hit after death must add neither a report nor a second death.
    health.takeDamage(10);
    EXPECT_THAT(hits, ElementsAre(70.0f, 0.0f));
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(health.isDead());
}

} // namespace
} // namespace steppe::testing
