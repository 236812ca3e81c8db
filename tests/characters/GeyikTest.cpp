/*
 * Checks the deer: how it flees from a hero beside it or from a hit, what an arrow costs it, and
 * how its death strips it down to a bare body. The scene is built as a document, so the links from
 * Health to the deer's HitedRun and Dead methods are exercised as event wiring and not called by
 * hand. Deer loads that scene and lets it settle before noting the start position, from which the
 * flight offsets are measured. Tests then move the hero or call takeDamage, and read the agent's
 * destination and the playing clip.
 */
#include "characters/Geyik.h"
#include "characters/ArrowDamagesHealth.h"
#include "characters/Mob.h"
#include "platform/combatkit/Health.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/StoreService.h"
#include "tests/characters/CharacterFixture.h"

#include <map>

namespace steppe::characters {
namespace {

Json clipJson(const char* name, double length, const char* wrap) {
    return {{"name", name}, {"length", length}, {"wrapMode", wrap}};
}

// Builds a child with a trigger box 4 wide, 2 high and 2 deep, centred at the given z. At z = 3 it
// covers z from 2 to 4, so the deer's own capsule of radius 0.4 stays outside it. The flag names
// the ColDetect field to switch on, which tells the two sides apart.
Json sensor(const char* name, float z, const char* flag) {
    return {{"name", name},
            {"transform", {{"position", {0, 0.8, z}}}},
            {"components",
             {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {4, 2, 2}}},
              {{"type", "ColDetect"}, {flag, true}}}}};
}

// A deer on a wide field, wired as the levels wire it: a hit sends it running, its death leaves a body. The
// hero stands far off.
Json deerField() {
    // The id is what the onHit and onDeath entries below use as their target; without it the
    // events could not find the deer.
    Json deer = {{"id", "deer"},
                 {"name", "Geyik"},
                 {"components",
                  {{{"type", "Animation"}, {"playAutomatically", false}},
                   {{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.6}, {"center", {0, 0.8, 0}}},
                   {{"type", "NavMeshAgent"}, {"speed", 8}, {"stoppingDistance", 0.5}},
                   {{"type", "Health"},
                    {"maxHealth", 300},
                    {"currentHealth", 300},
                    {"onHit", {{{"target", "deer"}, {"component", "Geyik"}, {"method", "HitedRun"}}}},
                    {"onDeath", {{{"target", "deer"}, {"component", "Geyik"}, {"method", "Dead"}}}}},
                   {{"type", "ArrowDamagesHealth"}},
                   {{"type", "Geyik"},
                    {"run", clipJson("Run", 1, "Loop")},
                    {"idle", clipJson("Idle", 1, "Loop")},
                    {"dead", clipJson("Dead", 1, "ClampForever")}}}},
                 {"children", {sensor("Sag", -3, "sag"), sensor("Sol", 3, "sol")}}};
    return {{{"name", "Ground"},
             {"transform", {{"position", {0, -0.5, 0}}}},
             {"components", {{{"type", "BoxCollider"}, {"size", {80, 1, 120}}}}}},
            {{"name", "Karakter"},
             {"tag", "Player"},
             {"transform", {{"position", {30, 1, 50}}}},
             {"components", {{{"type", "CharacterController"}, {"radius", 0.4}, {"height", 1.8}}}}},
            deer};
}

struct Deer : Field {
    explicit Deer(uint32_t seed = 1) : Field(seed) {
        load(deerField());
        run(0.5);
        // Noted only after the loading step and 30 more frames, so that any settling on the ground
        // does not show up in the measured offsets.
        start = geyik().transform().position();
    }
    Geyik& geyik() { return component<Geyik>("Geyik"); }
    // Reads the agent, which the death removes. Once frames have run after a death, tests read the
    // deer's own destination field instead.
    Vec3 destination() { return geyik().agent->destination(); }
    bool playing(const char* clipName) { return geyik().getComponent<Animation>()->isPlaying(clipName); }
    void heroTo(Vec3 p) {
        object("Karakter").transform().setPosition(p);
        run(0.1);
    }
    Vec3 start;
};

// The deer runs away from the side it was approached on: a hero at z = 3 gives an offset of -8 in
// z, one at z = -3 gives +8. The x offset is 8 either way.
TEST(Geyik, TheHeroEnteringASideSensorSendsTheDeerEightAcrossAndEightAside) {
    struct Case {
        const char* what;
        Vec3 heroAt;
        Vec3 offset;
    };
    const Case cases[] = {
        {"\"Sol\"", {0, 1, 3}, {8, 0, -8}},
        {"\"Sag\"", {0, 1, -3}, {8, 0, 8}},
    };
    for (const Case& c : cases) {
        Deer d;
        EXPECT_TRUE(d.playing("Idle")) << c.what << ": a standing deer idles";
        d.heroTo(c.heroAt);
        EXPECT_EQ(d.destination(), d.start + c.offset) << c.what;
        EXPECT_TRUE(d.playing("Run")) << c.what;
        // During a change of clips both can count as playing, so the wait asks for Idle without
        // Run. The way is about 11.3 units, under two seconds at speed 8, so 7 s leaves ample
        // room.
        EXPECT_TRUE(d.runUntil([&] { return d.playing("Idle") && !d.playing("Run"); }, 7))
            << c.what << ": the refreshes bring it back to idle where it arrives";
        Vec3 end = d.geyik().transform().position();
        // The tolerance is the agent's stopping distance of 0.5 plus a little slack, since the
        // agent halts short of the exact point.
        EXPECT_NEAR(end.x, d.destination().x, 0.6f) << c.what;
        EXPECT_NEAR(end.z, d.destination().z, 0.6f) << c.what;
    }
}

TEST(Geyik, AnyoneElseInASensorOnlyRefreshesTheDeer) {
    Deer d;
    GameObject& stone = d.world.createObject("Stone");
    stone.transform().setPosition({10, 1, 10});
    stone.addComponent<Rigidbody>().useGravity = false;
    d.run(0.1);
    stone.transform().setPosition({0, 1, 3});
    d.run(0.2);
    EXPECT_EQ(d.destination(), Vec3{}) << "no flight given";
    EXPECT_TRUE(d.playing("Idle"));
}

TEST(Geyik, AHitDeerRunsToARandomPointWithin25AcrossAnd45Along) {
    std::vector<Vec3> offsets;
    for (uint32_t seed : {1u, 2u}) {
        Deer d(seed);
        // No frame runs between the damage and the checks below: takeDamage raises onHit, and
        // HitedRun sets both destination and clip, within this call. The damage of 10 out of 300
        // keeps the deer alive.
        d.geyik().getComponent<Health>()->takeDamage(10);
        Vec3 offset = d.destination() - d.start;
        EXPECT_LE(std::abs(offset.x), 25) << "seed " << seed;
        EXPECT_LE(std::abs(offset.z), 45) << "seed " << seed;
        EXPECT_EQ(offset.y, 0) << "seed " << seed;
        EXPECT_TRUE(d.playing("Run")) << "seed " << seed;
        offsets.push_back(offset);
    }
    EXPECT_NE(offsets[0], offsets[1]) << "each seed its own flight";
}

TEST(Geyik, AnArrowCostsTheDeerWhatItCostsASoldier) {
    struct Case {
        std::map<std::string, int> guardedKeys;
        int cost;
    };
    // The costs add up from two parts: 95, or 160 with Yay2 or Yay3, and 50 more with Selvar. The
    // last case is 160 + 50 = 210.
    const Case cases[] = {
        {{}, 95},
        {{{"Yay2", 1}}, 160},
        {{{"Yay3", 1}}, 160},
        {{{"Selvar", 1}}, 145},
        {{{"Yay3", 1}, {"Selvar", 1}}, 210},
    };
    for (const Case& c : cases) {
        // The keys are stored before the scene loads, so they are in place however early the
        // components read them.
        Field f;
        for (auto& [key, value] : c.guardedKeys)
            f.world.service<StoreService>().guarded().setInt(key, value);
        Json objects = deerField();
        // The soldier is never hit here; it stands 20 units away only so that its ArrowDamage can
        // be compared with the deer's.
        objects.push_back({{"name", "Asker"},
                           {"tag", "Enemy"},
                           {"transform", {{"position", {20, 0, 0}}}},
                           {"components",
                            {{{"type", "Mob"},
                              {"run", clipJson("SRun", 1, "Loop")},
                              {"idle", clipJson("SIdle", 1, "Loop")},
                              {"dead", clipJson("SDead", 1, "ClampForever")},
                              {"attackClip", clipJson("SAttack", 1.2, "Once")}}}}});
        f.load(objects);
        f.run(0.2);
        GameObject& arrow = f.world.createObject("arrow");
        arrow.setTag("Arrow");
        arrow.transform().setPosition({-10, 1, 0});
        arrow.addComponent<Rigidbody>().useGravity = false;
        arrow.addComponent<BoxCollider>();
        f.run(0.1);
        // Aims at the centre of the deer's capsule, which deerField puts 0.8 above its origin. The
        // arrow has waited outside for six frames first, so this is a fresh contact.
        arrow.transform().setPosition(f.object("Geyik").transform().position() + Vec3{0, 0.8f, 0});
        f.run(0.1);
        std::string keys = Json(c.guardedKeys).dump();
        EXPECT_EQ(f.component<Mob>("Asker").ArrowDamage, c.cost) << keys;
        EXPECT_EQ(f.component<ArrowDamagesHealth>("Geyik").ArrowDamage, c.cost) << keys;
        // Even the highest cost leaves 300 - 210 = 90 health, so the deer runs in every case and
        // does not die.
        EXPECT_EQ(f.component<Health>("Geyik").currentHealth, 300 - c.cost) << keys;
        EXPECT_TRUE(f.component<Geyik>("Geyik").getComponent<Animation>()->isPlaying("Run"))
            << keys << ": the arrow's hit sends it running";
    }
}

TEST(Geyik, ADeadDeerLosesItsSensorsIgnoresHitsAndIsAStillBodyTwoSecondsLater) {
    Deer d;
    // Taken before the death because geyik() throws once the Geyik component is gone, while the
    // object itself remains.
    GameObject& body = d.object("Geyik");
    d.geyik().getComponent<Health>()->takeDamage(1000);
    // Read before the next frame, while the agent still exists.
    Vec3 fled = d.destination();
    EXPECT_TRUE(d.geyik().die);
    EXPECT_TRUE(d.playing("Dead"));
    d.run(0.1);
    EXPECT_EQ(d.destroyed, (std::vector<std::string>{"Geyik.NavMeshAgent", "Sag", "Sol"}));

    // Each way of rousing the deer is tried on the dead one: the hero standing where a sensor was,
    // direct calls, and further damage.
    d.heroTo({0, 1, 3});
    d.geyik().HitedRun();
    d.geyik().Sag();
    d.geyik().getComponent<Health>()->takeDamage(10);
    EXPECT_TRUE(d.playing("Dead"));
    EXPECT_EQ(d.geyik().destination, fled) << "nothing moves it any more";
    EXPECT_NE(body.getComponent<CapsuleCollider>(), nullptr);
    // So far 12 frames, or 0.2 s, have passed since the death. These 21 bring it to 0.55 s, past
    // the 0.4 s mark, and the 96 further down to 2.15 s, past the two seconds.
    d.run(0.35);
    EXPECT_EQ(body.getComponent<CapsuleCollider>(), nullptr) << "the capsule goes 0.4 s after the death";
    EXPECT_NE(body.getComponent<Geyik>(), nullptr);
    d.run(1.6);
    EXPECT_EQ(body.getComponent<Geyik>(), nullptr);
    EXPECT_EQ(body.getComponent<Health>(), nullptr);
    EXPECT_EQ(body.getComponent<Animation>(), nullptr);
    EXPECT_EQ(d.world.find("Geyik"), &body) << "the body stays";
    d.run(1);
    EXPECT_TRUE(d.errors.empty());
}

} // namespace
} // namespace steppe::characters
