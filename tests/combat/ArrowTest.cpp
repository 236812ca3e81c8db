/*
 * Shoots arrows in small scenes built from JSON and checks their flight, what an impact does to
 * them and how much health they cost a soldier. range() sets up the archer with an inactive arrow
 * as the template, target() puts a box in the line of fire, and flyingArrow() fetches the copy
 * that Figher::Bow() sends off. Stored values are written before the scene loads, and one frame
 * runs before the shot so that the components have started. Later waits add up from the moment of
 * the shot, because the copy's life of 3 s is measured from there.
 */
#include "CombatFixture.h"

#include "characters/Mob.h"
#include "combat/Arrow.h"
#include "combat/ArrowManager.h"
#include "combat/Figher.h"
#include "platform/media/TrailRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/StoreService.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace steppe::test {
namespace {

// An archer whose bow holds an inactive arrow facing +z, an arrow manager, and what the arrow flies at.
Json range(const std::string& archerName, const std::vector<Json>& targets) {
    Json shoot = clip("Shoot", 1);
    // Inactive, so that it serves as a template and is not itself found by tag. Its local offset
    // of (0, 0.5, 1) under an archer at y = 1 puts the shot's start at (0, 1.5, 1), level with the
    // centre of a target.
    Json arrow = {{"name", "Arrow"},
                  {"tag", "Arrow"},
                  {"active", false},
                  {"transform", {{"position", {0, 0.5, 1}}}},
                  {"components",
                   {{{"type", "Rigidbody"}},
                    {{"type", "BoxCollider"}, {"size", {0.05, 0.05, 0.6}}},
                    {{"type", "TrailRenderer"}},
                    {{"type", "Arrow"}}}}};
    // The archer carries a sword as every hero does, though it is never swung here.
    const Json swing = {{"name", "Swing"}, {"length", 1}};
    Json archer = {{"id", "Archer"},
                   {"name", archerName},
                   {"tag", "Player"},
                   {"transform", {{"position", {0, 1, 0}}}},
                   {"components",
                    {{{"type", "Animation"}, {"playAutomatically", false}, {"clips", {shoot}}},
                     {{"type", "Figher"},
                      {"attack1", swing},
                      {"attack2", swing},
                      {"attack3", swing},
                      {"attack4", swing},
                      {"attackArrow", shoot},
                      {"attack", shoot},
                      {"arrow", {{"ref", "Bow"}}}}}},
                   {"children", {arrow}}};
    // This id is what the "arrow" reference of Figher resolves to; the two strings have to stay
    // equal.
    archer["children"][0]["id"] = "Bow";
    Json objects = {archer, {{"name", "Arrows"}, {"components", {{{"type", "ArrowManager"}}}}}};
    for (const Json& t : targets)
        objects.push_back(t);
    return {{"objects", objects}};
}

Json target(const std::string& name, const std::string& tag, bool soldier) {
    Json t = {{"name", name},
              {"tag", tag},
              {"transform", {{"position", {0, 1.5, 10}}}},
              {"components", {{{"type", "BoxCollider"}, {"size", {2, 2, 1}}}}}};
    // A maximum of 1000 keeps the soldier alive through one hit of the largest damage tested, 210,
    // so the loss can be read from its health.
    if (soldier)
        t["components"].push_back({{"type", "Mob"},
                                   {"maxHealth", 1000},
                                   {"dead", {{"name", "Dead"}, {"length", 1}, {"wrapMode", "ClampForever"}}},
                                   {"attackClip", {{"name", "Attack"}, {"length", 1.2}}}});
    return t;
}

// Returns the first active object tagged "Arrow", or null. The inactive template is skipped, which
// is why null can mean that the copy is gone. A copy that has already stuck in something is still
// returned.
GameObject* flyingArrow(World& world) {
    for (GameObject* o : world.findAllWithTag("Arrow"))
        return o;
    return nullptr;
}

TEST(Arrow, AimedShotSpendsAnArrowFliesSticksIntoTheSoldierAndFollowsIt) {
    // Runs the same flight with and without AimChanger() called first. With it a shot takes one
    // arrow from the stored 5 and leaves 4; without it the count stays at 5.
    for (bool aimLayout : {true, false}) {
        CombatWorld w;
        w.world.service<StoreService>().guarded().setInt("CurrentArrow", 5);
        w.load(range("Karakter", {target("Soldier", "Enemy", true)}));
        w.frames(1);
        auto& arrows = w.component<ArrowManager>("Arrows");
        if (aimLayout) arrows.AimChanger();
        w.component<Figher>("Karakter").Bow();
        EXPECT_EQ(static_cast<int>(arrows.currentOk), aimLayout ? 4 : 5) << aimLayout;
        GameObject* arrow = flyingArrow(w.world);
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->transform().parent(), nullptr) << "copies go to the scene root";
        // Six frames are 0.1 s, in which the arrow covers 2.35 units, from z = 1 to about 3.35. It
        // is still well clear of the soldier, so this measures free flight.
        w.frames(6);
        EXPECT_NEAR(arrow->transform().position().z, 1 + 23.5 * 6 / 60.0, 0.1) << "23.5 units a second";
        EXPECT_EQ(w.world.service<PhysicsWorld>().gravity(), Vec3(0, -4.5f, 0));
        auto& soldier = w.object("Soldier");
        // Brings the time since the shot to 0.6 s, past the impact at about 0.35 s but less than a
        // second after it, so the trail is still on when it is checked below.
        w.seconds(0.5);
        EXPECT_EQ(soldier.getComponent<Mob>()->health, 1000 - 95) << "the first bow's arrow";
        ASSERT_EQ(arrow->transform().parent(), &soldier) << "stuck";
        // Once stuck, the arrow has no rigidbody and its collider is off, so physics can neither
        // move it nor report another hit. Its place then depends on its parent alone.
        auto& a = *arrow->getComponent<Arrow>();
        EXPECT_TRUE(a.hasCollided);
        EXPECT_FALSE(a.body);
        EXPECT_EQ(arrow->getComponent<Rigidbody>(), nullptr);
        EXPECT_FALSE(arrow->getComponent<BoxCollider>()->enabled());
        Vec3 offset = arrow->transform().position() - soldier.transform().position();
        EXPECT_LT(offset.z, 0.1f) << "pushed half a unit in from the face at -0.5";
        // Moving the soldier sideways without stepping the world shows that the arrow follows
        // through the transform hierarchy: the offset between the two must not change.
        soldier.transform().setPosition(soldier.transform().position() + Vec3(3, 0, 0));
        Vec3 followed = arrow->transform().position() - soldier.transform().position();
        EXPECT_NEAR(followed.x, offset.x, 1e-4);
        EXPECT_NEAR(followed.z, offset.z, 1e-4);
        EXPECT_TRUE(arrow->getComponent<TrailRenderer>()->enabled());
        // Now 1.6 s after the shot and about 1.25 s after the impact, so the trail's one second
        // has run out.
        w.seconds(1);
        EXPECT_FALSE(arrow->getComponent<TrailRenderer>()->enabled()) << "the trail goes off a second later";
        // Ends at 3.1 s after the shot, just past the copy's lifetime, even though it has been a
        // child of the soldier since the impact.
        w.seconds(1.5);
        EXPECT_EQ(flyingArrow(w.world), nullptr) << "the copy lives 3 s";
    }
}

TEST(Arrow, AnArrowShotBeforeItsSoldierCameStillCostsTheSoldierItsArrowDamage) {
    CombatWorld w;
    Json soldier = target("Soldier", "Enemy", true);
    // Inactive until the arrow is in the air. World::find passes over inactive objects, so the
    // soldier is looked up in the full object list further down.
    soldier["active"] = false;
    w.load(range("Karakter", {soldier}));
    w.frames(1);
    w.component<Figher>("Karakter").Bow();
    ASSERT_NE(flyingArrow(w.world), nullptr);
    // The soldier's collider registers after the arrow's, so the arrow reacts first and switches its own off.
    auto held = std::ranges::find_if(w.world.objects(), [](GameObject* o) { return o->name() == "Soldier"; });
    ASSERT_NE(held, w.world.objects().end());
    GameObject& standing = **held;
    standing.setActive(true);
    w.seconds(0.6);
    auto& mob = *standing.getComponent<Mob>();
    EXPECT_TRUE(flyingArrow(w.world)->getComponent<Arrow>()->hasCollided);
    // Compares with the soldier's own ArrowDamage, so the check is that the hit counts exactly
    // once, whichever of the two colliders is handled first.
    EXPECT_EQ(mob.health, 1000 - mob.ArrowDamage);
}

// One target and the expected outcome. For rows with removedAtOnce set, the test stops after
// checking the removal, so their sticks value is not compared.
struct HitCase {
    const char* what;
    const char* name;
    const char* tag;
    bool removedAtOnce;
    bool sticks;
};

TEST(Arrow, WhatTheArrowHitsDecidesWhetherItSticksOrGoes) {
    std::vector<HitCase> cases = {
        {"a wall", "Wall", "Duvar", true, true},
        {"the hero", "Karakter", "Untagged", true, true},
        {"the companion wolf", "Bozkurt", "Untagged", true, true},
        {"a hostage", "Rehine", "Rehine", true, true},
        {"an object named Player", "Player", "Untagged", false, false},
        {"anything else", "Tree", "Untagged", false, true},
    };
    for (const HitCase& c : cases) {
        CombatWorld w;
        // The shooter is named "Archer" here because one of the targets takes the name "Karakter",
        // and lookups by name must stay unambiguous.
        w.load(range("Archer", {target(c.name, c.tag, false)}));
        w.frames(1);
        w.component<Figher>("Archer").Bow();
        GameObject* arrow = flyingArrow(w.world);
        ASSERT_NE(arrow, nullptr) << c.what;
        // The reference turns false when the arrow is destroyed, whereas the raw pointer would be
        // left dangling. The loop below therefore tests the handle before it reads anything
        // through it.
        ObjectRef handle(arrow);
        int frames = 0;
        // Steps until the arrow is destroyed, has collided, has gained a parent or has reached z =
        // 9.4. The cap of 40 frames, about 0.67 s, ends the loop if none of these happens, as it
        // could for a target that does not mark the arrow as collided.
        while (handle && !handle->getComponent<Arrow>()->hasCollided && frames < 40 &&
               handle->transform().parent() == nullptr && handle->transform().position().z < 9.4f) {
            w.frames(1);
            ++frames;
        }
        w.frames(2);
        EXPECT_EQ(!handle, c.removedAtOnce) << c.what;
        if (!handle) continue;
        EXPECT_EQ(handle->getComponent<Arrow>()->hasCollided, c.sticks) << c.what;
        // Waits until 2.9 s after the shot however long the flight took. With frames = 21, 23
        // frames or 0.383 s have passed, so 2.517 s remain; the 0.2 s that follow then cross the 3
        // s limit.
        w.seconds(2.9 - (frames + 2) * kFrame);
        EXPECT_TRUE(handle) << c.what;
        w.seconds(0.2);
        EXPECT_FALSE(handle) << c.what << ": gone 3 s after the shot";
    }
}

struct DamageCase {
    std::vector<const char*> keys;
    int damage;
};

// The table gives 95 with no bow or with "Yay1", and 160 with "Yay2" or "Yay3", where the better
// bow counts if two are owned. "Selvar" adds 50 to either: 95 + 50 = 145 and 160 + 50 = 210.
TEST(Arrow, SoldierWorksOutItsArrowDamageFromTheBowAndTheHero) {
    std::vector<DamageCase> cases = {
        {{}, 95},
        {{"Yay1"}, 95},
        {{"Yay2"}, 160},
        {{"Yay3"}, 160},
        {{"Yay1", "Yay3"}, 160},
        {{"Selvar"}, 145},
        {{"Yay1", "Selvar"}, 145},
        {{"Yay2", "Selvar"}, 210},
        {{"Yay3", "Selvar"}, 210},
    };
    for (const DamageCase& c : cases) {
        CombatWorld w;
        std::string keys;
        // The keys are set before the scene loads, since the soldier's damage is read after a
        // single frame. The joined string just labels a failure.
        for (const char* key : c.keys) {
            w.world.service<StoreService>().guarded().setInt(key, 1);
            keys += std::string(key) + " ";
        }
        w.load(range("Karakter", {target("Soldier", "Enemy", true)}));
        w.frames(1);
        EXPECT_EQ(w.component<Mob>("Soldier").ArrowDamage, c.damage) << keys;
    }
}

} // namespace
} // namespace steppe::test
