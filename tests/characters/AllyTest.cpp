/*
 * Plays small scenes in a Field and checks how the two allies, Bot and Wolf, choose a target,
 * strike, take hits and die. Helpers build the objects as JSON, a test loads them and lets
 * simulated time pass, and then it reads components, recorded strikes, sounds, states and
 * destroyed objects. Decisions come in cycles, the first about a second after loading, so the run
 * lengths are chosen to stop just before or after one. The last test builds its scenes with
 * SceneBuilder instead and looks only at refusals and warnings.
 */
#include "characters/Bot.h"
#include "characters/Mob.h"
#include "characters/Wolf.h"
#include "platform/combatkit/HitBox.h"
#include "platform/engine/SceneBuilder.h"
#include "tests/characters/CharacterFixture.h"

#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <optional>

namespace steppe::characters {
namespace {

Json at(Vec3 p) {
    return {p.x, p.y, p.z};
}

Json clipJson(const char* name, double length, const char* wrap) {
    return {{"name", name}, {"length", length}, {"wrapMode", wrap}};
}

// "Sit" is where the wolf starts, so a cycle that changes nothing is told from one that stands. "Attack" is
// one-shot and ends in a recovery long enough for a 0.1 s cycle to see it.
const char* kWolfController = R"({
  "parameters": [{"name": "Attack", "type": "trigger"}, {"name": "Idle", "type": "trigger"},
                 {"name": "Run", "type": "trigger"}],
  "states": [{"name": "Sit", "length": 1}, {"name": "Idle", "length": 1}, {"name": "Run", "length": 1},
             {"name": "Attack", "length": 1}, {"name": "Recover", "length": 0.2}],
  "transitions": [
    {"from": "Sit", "to": "Attack", "conditions": [{"trigger": "Attack"}]},
    {"from": "Idle", "to": "Attack", "conditions": [{"trigger": "Attack"}]},
    {"from": "Run", "to": "Attack", "conditions": [{"trigger": "Attack"}]},
    {"from": "Recover", "to": "Attack", "conditions": [{"trigger": "Attack"}], "exitTime": 1},
    {"from": "Attack", "to": "Recover", "exitTime": 1},
    {"from": "*", "to": "Idle", "conditions": [{"trigger": "Idle"}]},
    {"from": "*", "to": "Run", "conditions": [{"trigger": "Run"}]}]})";

// The hero is untagged, so the soldiers stand still and only the allies fight.
Json hero(Vec3 p) {
    return {{"name", "Karakter"},
            {"transform", {{"position", at(p)}}},
            {"components", {{{"type", "HeroController"}}}}};
}

// The box starts disabled, so it has to be switched on in the fight before it can strike. Its
// damage of 40 gives the healths expected below: 1000, then 960, 920 and 880.
Json hitBox() {
    return {{"type", "HitBox"},    {"enabled", false}, {"size", {1.2, 2, 1.6}},
            {"center", {0, 0, 1}}, {"damage", 40},     {"targetTag", "Enemy"}};
}

Json bot(Vec3 p) {
    // The order of the components matters: tests replace the body collider at index 1 and change
    // the Bot's own fields at index 6. A component inserted ahead of either must move those
    // indexes too.
    return {{"name", "Bot"},
            {"transform", {{"position", at(p)}}},
            {"components",
             {{{"type", "Animation"}, {"playAutomatically", false}},
              {{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}},
              {{"type", "NavMeshAgent"}, {"stoppingDistance", 0.7}},
              {{"type", "AudioSource"}, {"playOnAwake", false}},
              hitBox(),
              {{"type", "StrikeDamagesMob"}},
              {{"type", "Bot"},
               {"range", 2},
               {"range2", 4},
               {"rangeOfTheView", 10},
               {"maxHealth", 100},
               {"AtakSesi", "Swing"},
               {"run", clipJson("Run", 1, "Loop")},
               {"idle", clipJson("Idle", 1, "Loop")},
               {"dead", clipJson("Dead", 1, "ClampForever")},
               {"attackClip", clipJson("Attack", 1.2, "Once")}}}}};
}

// The levels' wolves use the shared "Wolf" controller.
Json wolf(Vec3 p, Json controller = Json::parse(kWolfController)) {
    // `controller` may be a graph written inline, as by default, or a string naming a shared one.
    // Only the inline graph is certain to have the "Sit" state that the decision test expects at
    // the start.
    return {{"name", "Wolf"},
            {"transform", {{"position", at(p)}}},
            {"components",
             {{{"type", "Animator"}, {"controller", controller}},
              {{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}},
              {{"type", "NavMeshAgent"}, {"stoppingDistance", 0.7}},
              hitBox(),
              {{"type", "StrikeDamagesMob"}},
              {{"type", "Wolf"}, {"range", 2}, {"range2", 4}, {"rangeOfTheView", 10}, {"maxHealth", 100}}}}};
}

// With 1000 health a soldier outlasts the few 40-point blows a test needs, so it is still there to
// be read when the test ends.
Json soldier(const std::string& name, Vec3 p) {
    return {{"name", name},
            {"tag", "Enemy"},
            {"transform", {{"position", at(p)}}},
            {"components",
             {{{"type", "Animation"}, {"playAutomatically", false}},
              {{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}},
              {{"type", "NavMeshAgent"}},
              {{"type", "Mob"},
               {"range", 2},
               {"rangeOfTheView", 10},
               {"maxHealth", 1000},
               {"run", clipJson("SRun", 1, "Loop")},
               {"idle", clipJson("SIdle", 1, "Loop")},
               {"dead", clipJson("SDead", 1, "ClampForever")},
               {"attackClip", clipJson("SAttack", 1.2, "Once")}}}}};
}

Json enemy(Vec3 p) {
    // This has a tag and a place but no components, so it serves as a target to see or chase. A
    // test that wants it struck adds a collider.
    return {{"name", "Enemy"}, {"tag", "Enemy"}, {"transform", {{"position", at(p)}}}};
}

TEST(Allies, DecideByStrictDistancesTheHeroAndTheSwimmingFlag) {
    enum Went { Nowhere, ToHero, ToEnemy };
    struct Case {
        const char* what;
        Vec3 hero;
        std::optional<Vec3> enemy;
        bool swimming;
        const char* clip;  // the soldier's
        const char* state; // the wolf's
        Went went;
        float stopping; // the wolf's agent, 0.7 as set in the scene
    };
    const Vec3 far{-20, 0, 0};
    // The distances are set against range 2, range2 4 and a sight of 10. A hero at exactly 4 is
    // followed while one at 3.9 is not, and an enemy at exactly 10 counts neither as seen nor as
    // out of sight. The expected stopping distances are 0.7 where the agent is left alone, 3.9
    // (range2 less 0.1) and 1.9 (range less 0.1).
    const Case cases[] = {
        {"no enemy, hero exactly at range2: go to him", {4, 0, 0}, {}, false, "Run", "Run", ToHero, 0.7f},
        {"no enemy, hero closer: stand", {3.9f, 0, 0}, {}, false, "Idle", "Idle", Nowhere, 0.7f},
        {"target exactly at sight: nothing changes", far, Vec3{10, 0, 0}, false, "", "Sit", Nowhere, 0.7f},
        {"target out of sight, hero near: stand",
         {3, 0, 0},
         Vec3{30, 0, 0},
         false,
         "Idle",
         "Idle",
         Nowhere,
         3.9f},
        {"target out of sight, hero far: go to him", far, Vec3{30, 0, 0}, false, "Run", "Run", ToHero, 3.9f},
        {"swimming, target out of sight: stand", far, Vec3{30, 0, 0}, true, "Idle", "Idle", Nowhere, 0.7f},
        {"swimming, no target: still go to the hero", far, {}, true, "Run", "Run", ToHero, 0.7f},
        {"target seen: chase it", far, Vec3{6, 0, 0}, false, "Run", "Run", ToEnemy, 1.9f},
        {"target in range: strike", far, Vec3{1.5f, 0, 0}, false, "Attack", "Attack", Nowhere, 0.7f},
    };
    for (const Case& c : cases) {
        for (bool isWolf : {false, true}) {
            Field f;
            // This flag belongs to no Field and outlives each one, so every case sets it before
            // loading. The last case leaves it false for the tests that follow.
            Silah::Swimmming = c.swimming;
            Json objects = {hero(c.hero), isWolf ? wolf({0, 0, 0}) : bot({0, 0, 0})};
            if (c.enemy) objects.push_back(enemy(*c.enemy));
            f.load(objects);
            // Stops at 0.9 s, short of the first cycle; the further 0.15 s in either branch
            // reaches 1.05 s, just past it and before a second could change the outcome.
            f.run(0.9);
            std::string what = std::string(isWolf ? "wolf: " : "soldier: ") + c.what;
            Vec3 destination;
            if (isWolf) {
                Wolf& w = f.component<Wolf>("Wolf");
                EXPECT_EQ(w.anim->currentStateName(), "Sit") << what << ": nothing before the first cycle";
                f.run(0.15);
                EXPECT_EQ(w.anim->currentStateName(), c.state) << what;
                EXPECT_FLOAT_EQ(w.agent->stoppingDistance, c.stopping) << what;
                destination = w.destination;
            } else {
                Bot& b = f.component<Bot>("Bot");
                f.run(0.15);
                // An empty clip in the case means that none of these four is playing.
                EXPECT_EQ(Field::playing(b.anim.get(), {&b.run, &b.idle, &b.dead, &b.attackClip}), c.clip)
                    << what;
                destination = b.destination;
            }
            // Where the ally should go nowhere, the destination has to be still at its default of
            // zero. A case marked ToEnemy must give an enemy, because the optional is dereferenced
            // here.
            Vec3 expected = c.went == ToHero ? c.hero : c.went == ToEnemy ? *c.enemy : Vec3{};
            EXPECT_EQ(destination, expected) << what;
        }
    }
}

// Strikes as the hit box reports them, with the soldier's health just after.
struct Strikes {
    // The listener keeps the address of this object and of the Field, so neither may be moved or
    // destroyed while the world still runs. Create it after loading, since the striker is looked
    // up at once.
    explicit Strikes(Field& f, const std::string& striker) {
        f.object(striker).getComponent<HitBox>()->onStrike.addListener([this, &f](const Value& v) {
            ObjectRef struck = asObject(v);
            // Whatever is struck must have a Mob, as its health is read without a check. The test
            // with a plain enemy therefore uses a listener of its own.
            log.push_back(struck->name() + " " + std::to_string(struck->getComponent<Mob>()->health));
            times.push_back(f.world.time().time);
        });
    }
    std::vector<std::string> log;
    std::vector<double> times;
};

TEST(Allies, ASoldierStrikesAStillEnemyOncePerPlayAndPlaysItsSoundOnce) {
    Field f;
    f.load({hero({-20, 0, 0}), bot({0, 0, 0}), soldier("Asker", {0, 0, 1.5f})});
    Strikes strikes(f, "Bot");
    // Strikes are at least 1.2 s apart, so the third comes no sooner than 2.4 s after the first; 6
    // s leaves room for that and for the first cycle.
    ASSERT_TRUE(f.runUntil([&] { return strikes.log.size() == 3; }, 6));
    EXPECT_EQ(strikes.log, (std::vector<std::string>{"Asker 960", "Asker 920", "Asker 880"}));
    // The small allowance covers rounding in the subtraction of two times.
    EXPECT_GE(strikes.times[1] - strikes.times[0], 1.2 - 1e-9) << "one strike per play of the clip";
    EXPECT_GE(strikes.times[2] - strikes.times[1], 1.2 - 1e-9);
    EXPECT_EQ(f.component<Mob>("Asker").rangeOfTheView, 40) << "each blow widens the soldier's sight";
    EXPECT_EQ(f.sounds, (std::vector<std::string>{"Swing", "Swing", "Swing"})) << "one swing sound a play";
    EXPECT_TRUE(f.object("Bot").getComponent<HitBox>()->isOn()) << "the box stays on while it fights";
}

TEST(Allies, ASoldierWalkingIntoABoxThatIsOnIsStruckOnceThenAgainAtTheNextStrike) {
    Field f;
    // Asker2 starts about 11.3 away, beyond the sight of 10 and clear of the box, so the first
    // strike can only be on Asker1.
    f.load(
        {hero({-20, 0, 0}), bot({0, 0, 0}), soldier("Asker1", {0, 0, 1.5f}), soldier("Asker2", {8, 0, 8})});
    Strikes strikes(f, "Bot");
    ASSERT_TRUE(f.runUntil([&] { return strikes.log.size() == 1; }, 3));
    f.object("Asker2").transform().setPosition({0.4f, 0, 1});
    // 0.6 s is half of the 1.2 s clip, so the second entry in the log has to come from Asker2
    // entering the box and not from a new swing. Asker1, which stayed inside, must not appear
    // again.
    f.run(0.6);
    EXPECT_EQ(strikes.log, (std::vector<std::string>{"Asker1 960", "Asker2 960"}));
    ASSERT_TRUE(f.runUntil([&] { return strikes.log.size() == 4; }, 2));
    EXPECT_EQ(strikes.log[2].substr(0, 6), "Asker1");
    EXPECT_EQ(strikes.log[3], "Asker2 920") << "the next strike re-arms the box over both";
}

TEST(Allies, AnAllyWithABoxForABodyStrikesWithItsHitBoxAndKeepsItsBody) {
    Field f;
    Json ally = bot({0, 0, 0});
    // Replaces the capsule at index 1, so the ally has a plain box as its body as well as the hit
    // box at index 4.
    ally["components"][1] = {{"type", "BoxCollider"}, {"size", {0.8, 1.8, 0.8}}};
    f.load({hero({-20, 0, 0}), ally, soldier("Asker", {0, 0, 1.5f})});
    Strikes strikes(f, "Bot");
    ASSERT_TRUE(f.runUntil([&] { return strikes.log.size() == 1; }, 3));
    Bot& b = f.component<Bot>("Bot");
    EXPECT_EQ(b.box.get(), f.object("Bot").getComponent<HitBox>());
    // The body comes ahead of the hit box in the component list, so front() is the body. It has to
    // stay enabled even though the hit box is switched on and off.
    EXPECT_TRUE(f.object("Bot").getComponents<BoxCollider>().front()->enabled());
}

TEST(Allies, TheWolfBesideAStillSoldierStrikesOnceForEachAttack) {
    Field f;
    f.load({hero({-20, 0, 0}), wolf({0, 0, 0}, "Wolf"), soldier("Asker", {0, 0, 1.5f})});
    Strikes strikes(f, "Wolf");
    std::vector<std::string> struckIn;
    f.object("Wolf").getComponent<HitBox>()->onStrike.addListener(
        [&](const Value&) { struckIn.push_back(f.component<Wolf>("Wolf").anim->currentStateName()); });
    auto recoveries = [&] { return std::count(f.states.begin(), f.states.end(), "Wolf Recover"); };
    // Waiting for the third recovery, rather than the third strike, means that three attacks have
    // run to their end. A second bite late in any of them would show in the log.
    ASSERT_TRUE(f.runUntil([&] { return recoveries() == 3; }, 8));
    EXPECT_EQ(std::count(f.states.begin(), f.states.end(), "Wolf Attack"), 3);
    EXPECT_EQ(strikes.log, (std::vector<std::string>{"Asker 960", "Asker 920", "Asker 880"}));
    EXPECT_EQ(f.component<Mob>("Asker").health, 880);
    EXPECT_EQ(struckIn, (std::vector<std::string>{"Attack", "Attack", "Attack"}))
        << "each bite late in its attack";
}

TEST(Allies, ADyingSoldierIsNotStruckAndAnEnemyWithoutASoldierTakesNoBlow) {
    Field f;
    Json plain = enemy({0, 0, 1.5f});
    // With a collider but no Mob this can be touched but has no health to lose. The strike must
    // still be reported, and without an error.
    plain["components"] = {{{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}}};
    f.load({hero({-20, 0, 0}), bot({0, 0, 0}), plain});
    std::vector<std::string> struck;
    f.object("Bot").getComponent<HitBox>()->onStrike.addListener(
        [&](const Value& v) { struck.push_back(asObject(v)->name()); });
    ASSERT_TRUE(f.runUntil([&] { return struck.size() == 1; }, 3)) << "the box strikes what it touches";
    EXPECT_TRUE(f.errors.empty());

    Field g;
    g.load({hero({-20, 0, 0}), bot({0, 0, 0}), soldier("Asker", {0, 0, 1.5f})});
    Mob& asker = g.component<Mob>("Asker");
    // The tag is taken away before any time has passed, so the ally never sees this soldier as an
    // enemy. The fight above had its first strike within the same 3 s.
    asker.gameObject().setTag("Untagged");
    g.run(3);
    EXPECT_EQ(asker.health, 1000) << "a soldier that has begun dying is untagged: no ally strikes it";
}

TEST(Allies, ArrowsTouchingAnAllyVanishAndCostNothing) {
    for (bool isWolf : {false, true}) {
        for (bool trigger : {false, true}) {
            Field f;
            f.load({hero({3, 0, 0}), isWolf ? wolf({0, 0, 0}) : bot({0, 0, 0})});
            GameObject& arrow = f.world.createObject("arrow");
            arrow.setTag("Arrow");
            arrow.transform().setPosition({6, 0.5f, 0});
            // Without gravity the arrow stays at the height of 0.5 where it is placed, level with
            // the ally's body.
            arrow.addComponent<Rigidbody>().useGravity = false;
            BoxCollider& box = arrow.addComponent<BoxCollider>();
            box.size = {0.05f, 0.05f, 0.7f};
            box.isTrigger = trigger;
            // The arrow first spends 0.1 s well clear of the ally, so the contact comes from the
            // move below and not from how the scene was set up.
            f.run(0.1);
            arrow.transform().setPosition({0, 0.5f, 0});
            f.run(0.1);
            std::string what = std::string(isWolf ? "wolf" : "soldier") + (trigger ? ", trigger" : ", solid");
            EXPECT_EQ(f.destroyed, std::vector<std::string>{"arrow"}) << what;
            float health = isWolf ? f.component<Wolf>("Wolf").health : f.component<Bot>("Bot").health;
            EXPECT_EQ(health, 100) << what;
        }
    }
}

TEST(Allies, TheSoldierBleedsOnlyWithATemplateAndDiesWhereItStandsWithoutAKill) {
    for (bool withBlood : {false, true}) {
        Field f;
        Json ally = bot({0, 0, 0});
        if (withBlood) ally["components"][6]["blood"] = {{"ref", "blood"}};
        // An enemy out of sight: without any target the cycle never reaches the death.
        f.load({hero({-20, 0, 0}),
                ally,
                enemy({40, 0, 0}),
                {{"id", "blood"}, {"name", "Blood"}, {"active", false}}});
        Bot& b = f.component<Bot>("Bot");
        f.run(1.05);
        b.getHit(30);
        EXPECT_EQ(b.health, 70);
        // Starting at -1 cancels the template, which is in the scene in both rounds: template and
        // one copy give 1, the template alone gives 0.
        int copies = -1; // the template itself
        for (GameObject* o : f.world.objects())
            copies += o->name() == "Blood" && !o->isDestroyQueued();
        EXPECT_EQ(copies, withBlood ? 1 : 0);
        if (withBlood) {
            // The expected point is an offset in the ally's own space turned into a world
            // position, so the check holds whichever way the ally faces.
            EXPECT_EQ(b.kan, b.transform().transformPoint({0.1f, 5.0f / 6, 0.2f}));
        }

        // 500 is far more than the 70 left, which is what puts the lower limit to the test.
        b.getHit(500);
        EXPECT_EQ(b.health, 0) << "never below 0";
        f.run(0.5);
        EXPECT_EQ(Field::playing(b.anim.get(), {&b.dead}), "Dead");
        // Together with the 0.5 s above this makes 1.1 s since the blow, enough for the 1 s death
        // clip to finish and the ally to be removed, once.
        f.run(0.6);
        EXPECT_EQ(std::count(f.destroyed.begin(), f.destroyed.end(), "Bot"), 1);
        EXPECT_EQ(CanBari::experience, 0) << "an ally's death is no kill";
    }
}

TEST(Allies, ADeathOnceBegunRunsToItsEndThoughTheTargetIsGone) {
    Field f;
    Json ally = bot({0, 0, 0});
    // A death of 5 s, in place of the usual 1 s, is still playing when the next search for an
    // enemy comes round.
    ally["components"][6]["dead"] = clipJson("Dead", 5, "ClampForever");
    f.load({hero({-20, 0, 0}), ally, enemy({40, 0, 0})});
    Bot& b = f.component<Bot>("Bot");
    // The blow falls at 3.5 s, and the check at 3.65 s finds the death clip playing. The enemy is
    // then removed, and the next run goes past the fourth second to 4.25 s.
    f.run(3.5);
    b.getHit(500);
    f.run(0.15);
    ASSERT_EQ(Field::playing(b.anim.get(), {&b.dead, &b.idle, &b.run}), "Dead");
    // The search at the fourth second finds no enemy while the soldier lies dying.
    f.world.destroy(*f.world.find("Enemy"));
    f.run(0.6);
    EXPECT_EQ(Field::playing(b.anim.get(), {&b.dead, &b.idle, &b.run}), "Dead");
    // This reaches 8.75 s, more than 5 s after the blow, so the long clip has ended and the ally
    // must have been destroyed exactly once.
    f.run(4.5);
    EXPECT_EQ(std::count(f.destroyed.begin(), f.destroyed.end(), "Bot"), 1);
}

TEST(Allies, ValidationRefusesADeathThatNeverEndsAndWarnsOfAShortAttackOrASide) {
    struct Case {
        const char* what;
        Json change;
        const char* tag;
        bool refused;
        size_t warnings;
    };
    // The sound ally has a 1.2 s attack and a death clip that holds its end; each later case
    // changes one thing, the clip or the tag. A refusal counts no warnings, since no scene comes
    // back.
    const Case cases[] = {
        {"as the levels have them", Json::object(), "Untagged", false, 0},
        {"a short attack warns", {{"attackClip", clipJson("Attack", 1.0, "Once")}}, "Untagged", false, 1},
        {"a death clip that stops is refused", {{"dead", clipJson("Dead", 1, "Once")}}, "Untagged", true, 0},
        {"an ally on the hero's side warns", Json::object(), "Player", false, 1},
        {"an ally on the enemies' side warns", Json::object(), "Enemy", false, 1},
    };
    for (const Case& c : cases) {
        Json ally = bot({0, 0, 0});
        ally["tag"] = c.tag;
        // Index 6 is the Bot component. An empty change leaves it as it is, so those cases differ
        // only in their tag.
        ally["components"][6].update(c.change);
        SceneBuilder builder(STEPPE_SOURCE_DIR "/content");
        Json scene = {{"objects", {ally}}};
        if (c.refused) {
            EXPECT_THROW(builder.buildScene(scene, "Allies.json"), SceneError) << c.what;
            continue;
        }
        // The count has to be exact, so an unrelated extra warning fails the case too.
        EXPECT_EQ(builder.buildScene(scene, "Allies.json").warnings.size(), c.warnings) << c.what;
    }
}

} // namespace
} // namespace steppe::characters
