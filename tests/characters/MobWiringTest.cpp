/*
 * Checks that a soldier's swings, death and health reach the combat-kit components on the same
 * object. Fight puts a hero and a soldier in one world and lists the hero's health reports, which
 * the tests compare whole, so a missing hit and an extra one both fail. The tests advance the
 * world in fixed frames and either let the soldier swing by himself or set his fields directly.
 * The last test builds small scenes and checks which wiring names are accepted.
 */
#include "characters/Mob.h"
#include "platform/combatkit/Health.h"
#include "platform/combatkit/HealthMirror.h"
#include "platform/combatkit/HeroController.h"
#include "platform/combatkit/StrikeDamagesHero.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace steppe {
namespace {

constexpr double kFrame = 1.0 / 60;

AnimationClip clip(std::string name, double length, WrapMode mode) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.wrapMode = mode;
    return c;
}

// A soldier wired to hurt the hero and to show its health on a combat-kit health component.
struct Fight {
    // The soldier is not moved after creation, so the tests set the distance between the two
    // through heroAt.x alone. The health listener keeps a pointer to this object, so a Fight must
    // stay where it was built.
    explicit Fight(Vec3 heroAt, const char* heroTag = "Player") {
        GameObject& h = world.createObject("Karakter");
        h.setTag(heroTag);
        h.transform().setPosition(heroAt);
        hero = &h.addComponent<HeroController>();
        hero->onHealthChanged.addListener([this](const Value& v) { healths.push_back(std::get<float>(v)); });

        GameObject& s = world.createObject("Soldier");
        s.setTag("Enemy");
        s.addComponent<Animation>();
        mob = &s.addComponent<Mob>();
        mob->range = 2;
        mob->rangeOfTheView = 10;
        mob->maxHealth = 1000;
        mob->attackStrenght = 30;
        mob->run = clip("Run", 1, WrapMode::Loop);
        mob->idle = clip("Idle", 1, WrapMode::Loop);
        mob->dead = clip("Dead", 1, WrapMode::ClampForever);
        mob->attackClip = clip("Attack", 1.2, WrapMode::Once);
        s.addComponent<StrikeDamagesHero>();
        health = &s.addComponent<Health>();
        s.addComponent<HealthMirror>();
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame instead of cutting down: 1.05 s gives 63.5 and so
        // 63 frames.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i)
            world.step(kFrame);
    }

    World world;
    HeroController* hero = nullptr;
    Mob* mob = nullptr;
    Health* health = nullptr;
    std::vector<float> healths;
};

TEST(MobWiring, EachSwingOfASoldierBesideTheHeroCostsHimItsStrengthUntilHeFalls) {
    Fight fight({1.5f, 0, 0});
    // With a 1.2 s clip the strike is due at 0.9 * 1.2 = 1.08 s and the next near 2.28 s, so
    // stopping at 1.05 s and 2.15 s brackets exactly one.
    fight.run(1.05);
    EXPECT_TRUE(fight.healths.empty()) << "the swing has only begun";
    fight.run(1.1);
    EXPECT_EQ(fight.healths, std::vector<float>{70}) << "the strike lands at 90 percent of the clip";
    fight.run(10);
    // The last swing takes 30 from 10 yet reports 0, and no report follows the fall.
    EXPECT_EQ(fight.healths, (std::vector<float>{70, 40, 10, 0}));
    EXPECT_TRUE(fight.hero->isDead());
}

TEST(MobWiring, OnlyARisingStrikeWithTheHeroStrictlyInsideTheRangeHurts) {
    struct Case {
        const char* what;
        float distance;
        std::vector<float> healths;
    };
    const Case cases[] = {
        {"inside", 1.5f, {70, 40}},
        {"exactly at range", 2, {}},
        {"outside", 3, {}},
    };
    for (const Case& c : cases) {
        // An untagged hero is no target, so the flag moves only as the test sets it.
        Fight fight({c.distance, 0, 0}, "Untagged");
        fight.run(0.1);
        fight.mob->impacted = true;
        // Holding the flag up for half a second must add no second hit. Only lowering and raising
        // it again takes the hero from 70 to 40.
        fight.run(0.5);
        fight.mob->impacted = false;
        fight.run(0.1);
        fight.mob->impacted = true;
        fight.run(0.1);
        EXPECT_EQ(fight.healths, c.healths) << c.what;
    }
}

TEST(MobWiring, ADyingSoldierStrikesNoMore) {
    Fight fight({1.5f, 0, 0});
    fight.run(0.5);
    // The blow comes before the first strike is due at about 1.08 s, and the 3 s that follow run
    // well past that moment.
    fight.mob->getHit(5000);
    fight.run(3);
    EXPECT_TRUE(fight.healths.empty());
}

TEST(MobWiring, TheHealthBarComponentFollowsTheSoldiersOwnHealth) {
    Fight fight({8, 0, 0});
    fight.run(0.1);
    EXPECT_EQ(fight.health->maxHealth, 1000);
    EXPECT_EQ(fight.health->currentHealth, 1000);
    fight.mob->getHit(300);
    fight.run(1.0 / 60);
    EXPECT_FLOAT_EQ(fight.health->fraction(), 0.7f);
}

TEST(MobWiring, WiringThatNamesUnknownTypesOrFieldsIsRefused) {
    struct Case {
        Json component;
        bool refused;
    };
    // The object in these scenes carries nothing but the wiring component, so the accepted rows
    // also show that building does not demand a fighter beside it.
    const Case cases[] = {
        {{{"type", "StrikeDamagesHero"}}, false},
        {{{"type", "HealthMirror"}}, false},
        {{{"type", "StrikeDamagesHero"}, {"fighter", "Nobody"}}, true},
        {{{"type", "StrikeDamagesHero"}, {"rangeField", "reach"}}, true},
        {{{"type", "HealthMirror"}, {"maxHealthField", "most"}}, true},
    };
    for (const Case& c : cases) {
        Json scene = {{"objects", {{{"name", "Soldier"}, {"components", {c.component}}}}}};
        SceneBuilder builder("content");
        if (c.refused)
            EXPECT_THROW(builder.buildScene(scene, "Wiring.json"), SceneError) << c.component.dump();
        else
            EXPECT_NO_THROW(builder.buildScene(scene, "Wiring.json")) << c.component.dump();
    }
}

} // namespace
} // namespace steppe
