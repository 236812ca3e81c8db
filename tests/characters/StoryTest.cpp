/*
 * Runs story characters through small worlds stepped at 1/60 s and checks what a player would
 * notice: clips, facing, panels, log lines and positions. Hostage tests build their objects in
 * code through Escort. Trustee and villager tests load JSON scenes, which the tests vary by
 * patching the document or by passing parameters. Every fixture rests on Field, whose constructor
 * resets the shared counters and whose trace listener fills the lists that the assertions read.
 * State changes become visible only after stepping, so a test acts, runs some frames and then
 * asserts.
 */
#include "characters/Emanetci.h"
#include "characters/Halk.h"
#include "characters/Rehine.h"
#include "combat/Figher.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "tests/characters/CharacterFixture.h"

namespace steppe::characters {
namespace {

// Scene documents name the wrap mode as text, whereas Escort fills AnimationClip objects directly
// through clip().
Json clipJson(const char* name, double length, const char* wrap) {
    return {{"name", name}, {"length", length}, {"wrapMode", wrap}};
}

// A hostage beside a hero who carries the fighter.
struct Escort : Field {
    // Each character is built inactive and switched on only once its tag, position, components and
    // fields are set, so that whatever runs on activation finds finished values. The hero comes
    // first and therefore already exists when the hostage wakes. Both stand at height 1 on the x
    // axis, which makes heroDistance their exact distance at the start.
    Escort(float heroDistance, int strength, bool withController = false) {
        if (withController) floor({40, 1, 40});
        GameObject& h = world.createObject("Karakter");
        h.setActive(false);
        h.setTag("Player");
        h.transform().setPosition({heroDistance, 1, 0});
        h.addComponent<HeroController>();
        fighter = &h.addComponent<Figher>();
        fighter->healBase = 100;
        h.setActive(true);

        GameObject& o = world.createObject("Rehine");
        o.setActive(false);
        o.setTag("Rehine");
        o.transform().setPosition({0, 1, 0});
        o.addComponent<Animation>();
        hostage = &o.addComponent<Rehine>();
        if (withController) {
            auto& c = o.addComponent<CharacterController>();
            c.radius = 0.4f;
            c.height = 1.8f;
            hostage->controller = &c;
        }
        hostage->speed = 2;
        hostage->range = 2;
        hostage->rangeOfTheView = 10;
        hostage->maxHealth = 50;
        hostage->attackStrenght = strength;
        hostage->run = clip("Run", 1, WrapMode::Loop);
        hostage->idle = clip("Idle", 1, WrapMode::Loop);
        hostage->dead = clip("Dead", 1, WrapMode::ClampForever);
        hostage->attackClip = clip("Wave", 1, WrapMode::Once);
        o.setActive(true);
    }
    // Joins the names of all clips that are playing, in the order run, idle, dead, attack.
    // Comparing the result with "Run" therefore also proves that none of the other three plays;
    // during an overlap it would read "RunWave".
    std::string playing() {
        Rehine& r = *hostage;
        return Field::playing(r.getComponent<Animation>(), {&r.run, &r.idle, &r.dead, &r.attackClip});
    }
    Figher* fighter = nullptr;
    Rehine* hostage = nullptr;
};

TEST(Rehine, FollowsTheHeroItSeesUntilItIsNearByStrictDistances) {
    struct Case {
        const char* what;
        float distance;
        const char* clip;
    };
    // With range 2 and sight 10 both limits are strict: 2 is not yet near enough to strike and 10
    // is already too far to see.
    const Case cases[] = {
        {"exactly at range: follow", 2, "Run"},
        {"inside range: strike", 1.5f, "Wave"},
        {"exactly at sight: idle", 10, "Idle"},
        {"between: follow", 6, "Run"},
    };
    for (const Case& c : cases) {
        Escort e(c.distance, 0);
        // 0.05 s rounds to 3 frames (0.05 * 60 + 0.5 = 3.5, cut to 3).
        e.run(0.05);
        EXPECT_EQ(e.playing(), c.clip) << c.what;
        // An idle hostage has not seen the hero, so no facing is asked of it. In the other cases
        // the hero stands along +x at equal height, which gives a forward of (1, 0, 0).
        if (std::string(c.clip) != "Idle") {
            EXPECT_NEAR(e.hostage->transform().forward().x, 1, 1e-5) << c.what << ": faces the hero, upright";
        }
    }
}

TEST(Rehine, WalksAfterTheHeroThroughItsController) {
    Escort e(8, 0, true);
    // From 8 units away the hostage must cover a little over 6 at speed 2, about 3 s, so 5 s
    // leaves a margin. The search for "Wave" also accepts a frame in which another clip still
    // plays beside it.
    ASSERT_TRUE(e.runUntil([&] { return e.playing().find("Wave") != std::string::npos; }, 5));
    EXPECT_LT(distance(e.hostage->transform().position(), e.fighter->transform().position()), 2);
    // The hero stands at x = 8, so being nearer than 2 puts the hostage past 6. This shows that it
    // was the hostage that moved.
    EXPECT_GT(e.hostage->transform().position().x, 6);
}

TEST(Rehine, ItsStrikeTakesItsStrengthFromTheFightersHealthOncePerPlay) {
    struct Case {
        int strength;
        std::vector<float> heals;
    };
    // Strength 0 must leave no change at all, while 15 takes 100 to 85, 70 and 55.
    for (const Case& c : {Case{0, {}}, Case{15, {85, 70, 55}}}) {
        Escort e(1.5f, c.strength);
        // These 6 frames start the first play but must end before its strike lands, as the
        // assertion of 100 below requires.
        e.run(0.1);
        std::vector<float> heals;
        float previous = e.fighter->heal;
        ASSERT_EQ(previous, 100);
        for (int frame = 0; frame < 60 * 3; ++frame) {
            e.world.step(kFrame);
            // Records a value only when it changes and moves the baseline along with it. Two
            // strikes in one frame would show as a single drop of 30 and fail the comparison.
            if (e.fighter->heal != previous) heals.push_back(previous = e.fighter->heal);
        }
        EXPECT_EQ(heals, c.heals) << "strength " << c.strength << ": three plays of a 1 s clip";
    }
}

TEST(Rehine, ADyingHostageCountsExactlyOneKillAndKeepsItsTag) {
    Escort e(5, 0);
    e.run(0.1);
    e.hostage->getHit(20);
    EXPECT_EQ(e.hostage->health, 30);
    // The hit exceeds the 30 left, and health must stop at 0 instead of turning negative.
    e.hostage->getHit(500);
    EXPECT_EQ(e.hostage->health, 0);
    // Half of the 1 s death clip. Checks that go through e.hostage have to come here, because the
    // object is destroyed by the end of the next half second.
    e.run(0.5);
    EXPECT_EQ(e.playing(), "Dead");
    EXPECT_EQ(e.hostage->gameObject().tag(), "Rehine");
    e.run(0.5);
    EXPECT_EQ(CanBari::experience, 1);
    // Field appends ".component" to the name when a destroy line carries one, so this equality
    // means that the whole object went, once, and nothing else did.
    EXPECT_EQ(e.destroyed, std::vector<std::string>{"Rehine"});
    // Another second shows that the kill is not counted again after the object has gone.
    e.run(1);
    EXPECT_EQ(CanBari::experience, 1);
}

// The trustee stands in his trigger volume, which lies inside his talking distance.
Json trusteeScene() {
    // The volume reaches 1.5 from its centre along x and z, and its corners about 2.12, well
    // inside the range of 4. The "ref" values resolve to the "id" entries at the end. Keep the
    // Emanetci component third in its list, since the validation test patches it as components[2].
    return {
        {{"name", "Ground"},
         {"transform", {{"position", {0, -0.5, 0}}}},
         {"components", {{{"type", "BoxCollider"}, {"size", {40, 1, 40}}}}}},
        {{"name", "Karakter"},
         {"tag", "Player"},
         {"transform", {{"position", {12, 1, 0}}}},
         {"components",
          {{{"type", "CharacterController"}, {"radius", 0.4}, {"height", 1.8}},
           {{"type", "HeroController"}}}}},
        {{"name", "Asker"},
         {"tag", "Enemy"},
         {"transform", {{"position", {-12, 1, 0}}}},
         {"components", {{{"type", "Rigidbody"}, {"isKinematic", true}}, {{"type", "CapsuleCollider"}}}}},
        {{"name", "Emanetci"},
         {"transform", {{"position", {0, 1, 0}}}},
         {"components",
          {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {3, 2, 3}}},
           {{"type", "Animation"}, {"playAutomatically", false}},
           {{"type", "Emanetci"},
            {"range", 4},
            {"idle", clipJson("Stand", 1, "Loop")},
            {"EmanetMenu", {{"ref", "menu"}}},
            {"EmanetAlButton", {{"ref", "take"}}},
            {"EmanetAlindi", {{"ref", "taken"}}}}}}},
        {{"id", "menu"}, {"name", "EmanetMenu"}, {"active", false}},
        {{"id", "take"}, {"name", "EmanetAlButton"}, {"active", false}},
        {{"id", "taken"}, {"name", "EmanetAlindi"}, {"active", false}},
    };
}

struct Trustee : Field {
    // Loading already steps one frame, so the component can be looked up at once. The 12 further
    // frames let the trustee settle before a test acts.
    Trustee() {
        load(trusteeScene());
        emanetci = &component<Emanetci>("Emanetci");
        emanetci->OnAction.addListener([this](const Value&) { ++actions; });
        run(0.2);
    }
    // Teleports the object, then runs 6 frames so that the trigger and the distance check can
    // respond to the new place.
    void move(const char* name, Vec3 to) {
        object(name).transform().setPosition(to);
        run(0.1);
    }
    // Goes through all objects because object() finds only active ones and throws otherwise, while
    // the panels asked about here are often inactive. An unknown name also gives false, so a
    // misspelt one would pass an EXPECT_FALSE.
    bool shown(const char* name) {
        for (GameObject* o : world.objects())
            if (o->name() == name) return o->activeSelf();
        return false;
    }
    // The tap is queued before the step, so that the frame which follows reads it.
    void pressE() {
        world.service<Input>().tapKey("e");
        world.step(kFrame);
    }
    Emanetci* emanetci = nullptr;
    int actions = 0;
};

TEST(Emanetci, TheHeroWalkingInOpensTheDialogAndAnEnemyDoesNot) {
    Trustee t;
    EXPECT_TRUE(t.shown("EmanetAlButton")) << "the item is held";
    // The enemy is put in the middle of the volume, so only who he is can keep the dialog shut.
    t.move("Asker", {0, 1, 0});
    EXPECT_FALSE(t.shown("EmanetMenu"));
    EXPECT_TRUE(t.infos.empty());
    t.move("Karakter", {1, 1, 1});
    EXPECT_TRUE(t.shown("EmanetMenu")) << "the hero's object is \"Karakter\", tagged \"Player\"";
    EXPECT_EQ(t.infos, std::vector<std::string>{"değdi"});
    // The hero at (1, 1, 1) lies diagonally from the trustee at (0, 1, 0), so a full turn gives
    // about 0.71 on both x and z.
    Vec3 facing = t.emanetci->transform().forward();
    EXPECT_GT(facing.x, 0.6f) << "he turns to the hero";
    EXPECT_GT(facing.z, 0.6f);
}

TEST(Emanetci, LeavingTheTalkingDistanceClosesTheDialog) {
    Trustee t;
    t.move("Karakter", {1, 1, 0});
    ASSERT_TRUE(t.shown("EmanetMenu"));
    // At 3.9 the hero is far outside the volume, which ends at 1.5, so it is the distance and not
    // the trigger that keeps the dialog open.
    t.move("Karakter", {3.9f, 1, 0});
    EXPECT_TRUE(t.shown("EmanetMenu")) << "still within range";
    t.move("Karakter", {4, 1, 0});
    EXPECT_FALSE(t.shown("EmanetMenu")) << "exactly at range is out";
}

TEST(Emanetci, EachPressOfETakesTheItemAgainAndAfterTheTakeNothingOpens) {
    Trustee t;
    t.pressE();
    EXPECT_EQ(t.actions, 0) << "out of range the key does nothing";
    t.move("Karakter", {1, 1, 0});
    t.pressE();
    EXPECT_EQ(t.actions, 1);
    EXPECT_TRUE(t.emanetci->EmanetAcik);
    t.run(0.05);
    EXPECT_FALSE(t.shown("EmanetAlButton"));
    EXPECT_TRUE(t.shown("EmanetAlindi"));
    t.run(1);
    t.pressE();
    EXPECT_EQ(t.actions, 2) << "every press fires the story action again";
    // About 2.07 s have now passed since the first press but only 1 s since the second, so a
    // second take must not put off the closing.
    t.run(1);
    EXPECT_FALSE(t.shown("EmanetMenu")) << "closed 2 s after the first take";

    // Going out and in again logs a second "değdi": the entry is still noticed, though the menu
    // stays shut.
    t.move("Karakter", {12, 1, 0});
    t.move("Karakter", {1, 1, 0});
    EXPECT_EQ(t.infos, (std::vector<std::string>{"değdi", "değdi"}));
    EXPECT_FALSE(t.shown("EmanetMenu")) << "nothing opens once the item is taken";
    // A direct call still opens the menu after the take; only the hero's entry no longer does.
    t.emanetci->EmanetciAc();
    EXPECT_TRUE(t.shown("EmanetMenu"));
    t.emanetci->EmanetciKapat();
    EXPECT_FALSE(t.shown("EmanetMenu"));
}

TEST(Emanetci, ValidationWarnsOfAVolumeOutOfRangeAndATakeButtonThatTakesNothing) {
    Json calls = {{{"target", "trustee"}, {"component", "Emanetci"}, {"method", "EmanetAl"}}};
    Json callsAnother = {{{"target", "other"}, {"component", "Emanetci"}, {"method", "EmanetAl"}}};
    struct Case {
        const char* what;
        float range;
        Json onClick;
        std::vector<std::string> warnings; // a part of each, in order
    };
    // Range 2 still exceeds the volume's half width of 1.5 but not its corners at about 2.12,
    // which is enough for the warning.
    const Case cases[] = {
        {"as the levels should have him", 4, calls, {}},
        {"a volume reaching beyond his range", 2, calls, {"out of his range"}},
        {"a button that calls nothing", 4, Json::array(), {"does not call his EmanetAl"}},
        {"a button that calls another trustee", 4, callsAnother, {"does not call his EmanetAl"}},
    };
    for (const Case& c : cases) {
        Json objects = trusteeScene();
        for (Json& o : objects) {
            if (o["name"] == "Emanetci") {
                // The click calls address their target by id, which the base scene does not give
                // him.
                o["id"] = "trustee";
                o["components"][2]["range"] = c.range;
            }
            if (o["name"] == "EmanetAlButton")
                o["components"] = {{{"type", "Button"}, {"onClick", c.onClick}}};
        }
        objects.push_back(
            {{"id", "other"}, {"name", "Other"}, {"components", {{{"type", "Emanetci"}, {"range", 4}}}}});
        SceneBuilder builder(STEPPE_SOURCE_DIR "/content");
        std::vector<std::string> warnings;
        // Keeps only warnings that quote the name "Emanetci", so that unrelated ones about this
        // bare scene do not upset the count.
        for (const std::string& w : builder.buildScene({{"objects", objects}}, "Trustee.json").warnings)
            if (w.find("\"Emanetci\"") != std::string::npos) warnings.push_back(w);
        // Must stop the test on a mismatch, because the loop below indexes both lists together.
        ASSERT_EQ(warnings.size(), c.warnings.size())
            << c.what << (warnings.empty() ? "" : ": " + warnings[0]);
        for (size_t i = 0; i < warnings.size(); ++i)
            EXPECT_NE(warnings[i].find(c.warnings[i]), std::string::npos) << c.what << ": " << warnings[i];
    }
}

// A ramp that climbs 2 units over 20 (or lies flat), with a villager at its foot sent `offsetZ` along it.
Json villageScene(float offsetZ, float stoppingDistance = 0.2f, bool slope = true) {
    // The tangent of 5.71 degrees is 0.1, so an offset of 16 rises by 1.6. The ramp spans about 12
    // units either way in z, and a villager starting at -8 stays on it up to an offset of 16.
    return {{{"name", "Ramp"},
             {"transform", {{"position", {0, 0, 0}}, {"rotation", {slope ? -5.71 : 0.0, 0, 0}}}},
             {"components", {{{"type", "BoxCollider"}, {"size", {10, 1, 24}}}}}},
            {{"name", "Koylu"},
             {"transform", {{"position", {0, 0, -8}}}},
             {"components",
              {{{"type", "NavMeshAgent"}, {"speed", 4}, {"stoppingDistance", stoppingDistance}},
               {{"type", "Halk"}, {"Hedef", {0, 0, offsetZ}}}}}}};
}

struct Walk {
    std::vector<std::string> visits; // "far 7", "start 16": each end reached, with the second it was
    float climb = 0;                 // how much higher the far end lies
};

// Up to four visits to the ends within 40 s.
Walk walkOf(Field& f, Halk& h) {
    const Vec3 start = h.StartPos, far = h.Hedef;
    // Height is left out, so the rise of the ramp does not count as distance. The 0.5 radius is
    // wider than the largest stopping distance used, 0.2.
    auto at = [&](Vec3 p) {
        Vec3 v = h.transform().position();
        return Vec3(v.x - p.x, 0, v.z - p.z).magnitude() < 0.5f;
    };
    Walk walk;
    // He begins at the start, so that must not count as a visit. Only the change from away to
    // there is recorded, and a long wait at one end adds a single entry.
    bool wasAtFar = false, wasAtStart = true;
    for (int frame = 0; frame < 60 * 40 && walk.visits.size() < 4; ++frame) {
        f.world.step(kFrame);
        bool atFar = at(far), atStart = at(start);
        if (atFar && !wasAtFar) {
            // The time is cut to whole seconds, so arriving at 7.9 s gives "far 7".
            walk.visits.push_back("far " + std::to_string(int(f.world.time().time)));
            walk.climb = h.transform().position().y - start.y;
        }
        if (atStart && !wasAtStart)
            walk.visits.push_back("start " + std::to_string(int(f.world.time().time)));
        wasAtFar = atFar;
        wasAtStart = atStart;
    }
    return walk;
}

TEST(Halk, OnASlopeTheVillagerWalksOutAndBackTwiceTurningFromTheTenthSecond) {
    Field f;
    f.load(villageScene(16), {{"navigation", {{"cellSize", 0.3}}}});
    Halk& h = f.component<Halk>("Koylu");
    Vec3 start = h.StartPos;
    // The scene gives Hedef as an offset, and after the first frame it holds a world position: the
    // start plus 16 along z.
    EXPECT_FLOAT_EQ(h.Hedef.x, start.x);
    EXPECT_FLOAT_EQ(h.Hedef.z, start.z + 16);
    Walk walk = walkOf(f, h);
    const auto& visits = walk.visits;
    ASSERT_EQ(visits.size(), 4u) << (visits.empty() ? "" : visits.back());
    EXPECT_EQ(visits[0].substr(0, 3), "far");
    // 16 units at speed 4 take about 4 s, well before the turn at 10 s.
    EXPECT_LT(std::stoi(visits[0].substr(4)), 10) << "out before the first step";
    EXPECT_EQ(visits[1].substr(0, 5), "start");
    EXPECT_EQ(visits[2].substr(0, 3), "far");
    EXPECT_EQ(visits[3].substr(0, 5), "start");
    EXPECT_NEAR(walk.climb, 1.6f, 0.2f) << "the far end lies higher up the ramp";
}

// An agent stops a hair short of its goal; whatever its stopping distance, the villager must see it arrive.
TEST(Halk, EveryStoppingDistanceTurnsTheVillagerAtBothEnds) {
    for (float stopping : {0.0f, 0.05f, 0.2f}) {
        for (bool slope : {false, true}) {
            const std::string what = "stopping distance " + std::to_string(stopping) +
                                     (slope ? " on the slope" : " on flat ground");
            Field f;
            f.load(villageScene(12, stopping, slope), {{"navigation", {{"cellSize", 0.3}}}});
            Halk& h = f.component<Halk>("Koylu");
            Walk walk = walkOf(f, h);
            ASSERT_EQ(walk.visits.size(), 4u)
                << what << (walk.visits.empty() ? "" : ", last " + walk.visits.back());
            EXPECT_EQ(walk.visits[1].substr(0, 5), "start") << what;
            EXPECT_EQ(walk.visits[3].substr(0, 5), "start") << what;
        }
    }
}

TEST(Halk, AVillagerThatArrivesEarlyWaitsForItsFirstStepThenWalksBack) {
    Field f;
    f.load(villageScene(6), {{"navigation", {{"cellSize", 0.3}}}});
    Halk& h = f.component<Halk>("Koylu");
    // Together with the frame stepped by load this makes 589 frames, about 9.82 s. The 6 units
    // took roughly 1.5 s, so he has long been waiting.
    f.run(9.8);
    Vec3 waiting = h.transform().position();
    EXPECT_NEAR(waiting.z, h.StartPos.z + 6, 0.3f) << "arrived";
    EXPECT_EQ(h.agent->destination(), h.Hedef);
    // 18 more frames reach about 10.12 s, just past the turn.
    f.run(0.3);
    EXPECT_EQ(h.agent->destination(), h.StartPos) << "the tenth second's step turns it back";
    f.run(1);
    // A second at speed 4 could cover up to 4 units; asking for 2 leaves room for getting under
    // way.
    EXPECT_LT(h.transform().position().z, waiting.z - 2);
}

} // namespace
} // namespace steppe::characters
