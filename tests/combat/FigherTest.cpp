/*
 * Loads small JSON scenes into a fresh CombatWorld, steps it by frames or seconds and checks how a
 * Figher starts up, attacks, strikes, recharges, shoots, heals and falls. The hero(), enemy() and
 * scene() helpers build the input; the tests then call the fighter's methods, sometimes force a
 * field or a clip time, and compare fields, enemy health and the recorded clips, sounds and logs.
 * Nearly every test steps one frame after loading, before it uses the fighter.
 * ThirdPersonController::attack, Figher::Mounted and Figher::dying belong to the classes, not to
 * one fighter, so they are shared between worlds.
 */
#include "CombatFixture.h"

#include "characters/Mob.h"
#include "combat/Figher.h"
#include "combat/ThirdPersonController.h"
#include "core/CanManager.h"
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/storage/StoreService.h"
#include "platform/ui/Button.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>

namespace steppe::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The hero with five one-second clips; attack clips play at 1.15, so a sword swing lasts 0.87 s.
Json hero(const Json& figherFields = Json::object()) {
    // The same clip values go to the Animation's list and to the fighter's fields. A test that
    // changes a clip has to change both, as swingingHero() does.
    Json clips = {clip("A1", 1), clip("A2", 1), clip("A3", 1), clip("A4", 1), clip("Shoot", 1)};
    Json figher = {
        {"type", "Figher"},      {"attack1", clips[0]},     {"attack2", clips[1]}, {"attack3", clips[2]},
        {"attack4", clips[3]},   {"attackArrow", clips[4]}, {"attack", clips[0]},  {"Gaza1", "cry1"},
        {"Gaza2", "cry2"},       {"Gaza3", "cry3"},         {"Gaza4", "cry4"},     {"hitSound", "swing"},
        {"SwordSound", "clash"}, {"impactTime", 0.1},       {"range2", 5},         {"healBase", 100}};
    // A given field replaces the default under the same key or is added: {"impactTime", 0.5} takes
    // the place of 0.1, while {"hasar", 30} is new.
    figher.update(figherFields);
    // The order of the components matters: other code here reaches the Animation as components[0]
    // and the fighter as components[2].
    return {{"name", "Karakter"},
            {"tag", "Player"},
            {"components",
             {{{"type", "Animation"}, {"playAutomatically", false}, {"clips", clips}},
              {{"type", "AudioSource"}, {"playOnAwake", false}},
              figher}}};
}

// Health starts at 1000, far above one blow, so each strike shows as a plain difference: a basic
// blow of 100 leaves 900 and the soldier stays up for the next check.
Json enemy(const std::string& name, Vec3 at) {
    return {{"name", name},
            {"tag", "Enemy"},
            {"transform", {{"position", {at.x, at.y, at.z}}}},
            {"components",
             {{{"type", "Mob"},
               {"maxHealth", 1000},
               {"dead", {{"name", "Dead"}, {"length", 1}, {"wrapMode", "ClampForever"}}},
               {"attackClip", {{"name", "Attack"}, {"length", 1.2}}}}}}};
}

Json scene(std::vector<Json> objects) {
    return {{"objects", objects}};
}

// Looks the method up by name, so a case table can hold plain strings. A failed ASSERT leaves only
// this helper, not the calling test; it is there so that a missing method is reported and its null
// pointer is not followed.
void call(Component& target, const std::string& method) {
    const MethodInfo* info = target.typeInfo().method(method);
    ASSERT_NE(info, nullptr) << method;
    callMethod(target, *info, {});
}

// The keys are what the store holds before loading, sceneHasar is the damage written in the scene,
// and the last two fields are the values expected after the first frame.
struct KeyCase {
    const char* what;
    std::vector<const char*> keys;
    int sceneHasar;
    int hasar;
    int koruma;
};

// Among several selected keys the highest number decides, not the strongest item: Kilic2 with
// Kilic5 gives 250, yet Kilic5 with Kilic6 gives 55. With no Kilic key the scene's 30 does not
// stay as it is but ends as 80, as in the Kalkan5 case.
TEST(Figher, SelectedSwordShieldAndHeroSetDamageAndProtection) {
    std::vector<KeyCase> cases = {
        {"basic sword and shield, Tarvan or Kemrin", {"Kilic1", "Kalkan1"}, 30, 50, 0},
        {"basic sword and shield, Selvar", {"Kilic1", "Kalkan1", "Selvar"}, 30, 0, 0},
        {"the last selected sword wins", {"Kilic2", "Kilic5"}, 30, 250, 0},
        {"a later, weaker sword still wins", {"Kilic5", "Kilic6"}, 30, 55, 0},
        {"the last selected shield wins", {"Kalkan3", "Kalkan6"}, 30, 80, 1},
        {"no selection keeps the scene's damage", {"Kalkan5"}, 30, 80, 10},
        {"Selvar with the last sword", {"Kilic9", "Kalkan7", "Selvar"}, 30, 18, 2},
    };
    for (const KeyCase& c : cases) {
        CombatWorld w;
        auto& guarded = w.world.service<StoreService>().guarded();
        // The keys are stored before the load so that the fighter finds them while starting up.
        for (const char* key : c.keys)
            guarded.setInt(key, 1);
        w.load(scene({hero({{"hasar", c.sceneHasar}})}));
        w.frames(1);
        auto& f = w.component<Figher>("Karakter");
        EXPECT_EQ(f.hasar, c.hasar) << c.what;
        EXPECT_EQ(f.koruma, c.koruma) << c.what;
        f.saldir();
        w.frames(1);
        // A basic attack adds 50 to the base and a special one adds 100, so a base of 250 gives
        // 300 here and 350 below.
        EXPECT_EQ(f.damage, c.hasar + 50) << c.what << ": basic attack";
        // One second outlasts the 0.87 s swing; a special asked for while a clip still plays could
        // be dropped.
        w.seconds(1);
        // The recharge press has to come before the attack request, because a special request
        // without it is dropped.
        f.zamnanci1();
        f.saldir2();
        w.frames(1);
        EXPECT_EQ(f.damage, c.hasar + 100) << c.what << ": special attack";
    }
}

TEST(Figher, StartsUpAndClearsTheAttackFlagLeftByTheLastScene) {
    CombatWorld w;
    // Both flags are made dirty before the load, as a scene left in the middle of an attack would
    // leave them.
    ThirdPersonController::attack = true;
    Figher::Mounted = true;
    w.load(scene({hero()}));
    EXPECT_FALSE(ThirdPersonController::attack) << "cleared when created, before any frame";
    w.frames(1);
    // Read this flag against its name: true means the fighter is up, and it turns false once heal
    // has run out.
    EXPECT_TRUE(Figher::dying);
    EXPECT_FALSE(Figher::Mounted);
    auto& f = w.component<Figher>("Karakter");
    EXPECT_EQ(f.heal, 100);
    EXPECT_FLOAT_EQ(w.component<Animation>("Karakter").state("A1")->speed, 1.15f);
    // The bow clip keeps its own speed, so it lasts the full second and not 0.87 s.
    EXPECT_FLOAT_EQ(w.component<Animation>("Karakter").state("Shoot")->speed, 1.0f);
    f.saldir();
    w.frames(1);
    EXPECT_THAT(w.clips, ElementsAre("Karakter A1"));
}

// The time counts in seconds from the start of the case, not from the previous press. All the
// methods of one press run in order with no frame between them.
struct Press {
    double at;
    std::vector<std::string> methods;
};

struct RequestCase {
    const char* what;
    std::vector<Press> presses;
    std::vector<std::string> attacks; // "clip@seconds"
};

// Each case plays a list of presses and compares the clips that really began. In the special 2
// case the refused press at 3 s must not restart the recharge, or the one at 5.1 s would be
// refused as well. A recharge press also opens a short time for the request: 0.5 s later it is
// taken, 1.5 s later it is lost.
TEST(Figher, AttacksNeedAFreshRequestAndSpecialsRechargeForFiveSeconds) {
    std::vector<RequestCase> cases = {
        {"a basic press with no clip playing attacks in the same frame", {{0, {"saldir"}}}, {"A1@0.0"}},
        {"a basic press right after the swing ends attacks again",
         {{0, {"saldir"}}, {1.0, {"saldir"}}},
         {"A1@0.0", "A1@1.0"}},
        {"special 2 twice 3 s apart, then 5.1 s after the first",
         {{0, {"zamnanci1", "saldir2"}}, {3, {"zamnanci1", "saldir2"}}, {5.1, {"zamnanci1", "saldir2"}}},
         {"A2@0.0", "A2@5.1"}},
        {"within the first second of the recharge", {{0, {"zamnanci2"}}, {0.5, {"saldir3"}}}, {"A3@0.5"}},
        {"after the first second of the recharge the request is lost",
         {{0, {"zamnanci3"}}, {1.5, {"saldir4"}}},
         {}},
        {"a special request without its recharge press is dropped at once",
         {{0, {"saldir4"}}, {0.5, {"zamnanci3"}}},
         {}},
        {"a basic press while special 3 plays does not queue",
         {{0, {"zamnanci2", "saldir3"}}, {0.5, {"saldir"}}},
         {"A3@0.0"}},
        {"two specials in one frame: only the first begins, the other is dropped",
         {{0, {"zamnanci1", "saldir2", "zamnanci2", "saldir3"}}},
         {"A2@0.0"}},
    };
    for (const RequestCase& c : cases) {
        CombatWorld w;
        w.load(scene({hero()}));
        w.frames(1);
        auto& f = w.component<Figher>("Karakter");
        const double start = w.world.time().time;
        std::vector<std::string> attacks;
        w.world.trace().addListener([&](const Trace::Line& line) {
            // Only animation lines that carry a clip count as an attack; the others are passed
            // over.
            if (line["kind"] != "anim" || !line.contains("clip")) return;
            char at[32];
            // One decimal hides the frame or so between a press and its clip: 5.1 s plus a frame
            // of 0.017 s still prints as 5.1.
            std::snprintf(at, sizeof at, "@%.1f", line["t"].get<double>() - start);
            attacks.push_back(line["clip"].get<std::string>() + at);
        });
        for (const Press& press : c.presses) {
            // The wait is worked out from the current time on each turn, so rounding to whole
            // frames does not add up over the presses.
            w.seconds(start + press.at - w.world.time().time);
            for (const std::string& method : press.methods)
                call(f, method);
        }
        // Seven seconds cover the latest press at 5.1 s plus a swing of 0.87 s, so the flag has
        // had time to drop in each case.
        w.seconds(start + 7 - w.world.time().time);
        EXPECT_THAT(attacks, ElementsAreArray(c.attacks)) << c.what;
        EXPECT_FALSE(ThirdPersonController::attack) << c.what << ": the flag drops with the clip";
    }
}

TEST(Figher, SpecialButtonsAreHeldWhileAClipPlaysAndFreedPastItsLastPart) {
    CombatWorld w;
    w.load(scene({hero(), attackButton("Saldir2"), attackButton("Saldir3"), attackButton("Saldir4")}));
    w.frames(1);
    auto& f = w.component<Figher>("Karakter");
    auto& button = w.component<Button>("Saldir3");
    f.zamnanci2();
    f.saldir3();
    w.frames(2);
    EXPECT_FALSE(button.interactable);
    EXPECT_EQ(button.animator->currentStateName(), "Pressed");
    // 87 % of the clip at 1.15 is 0.757 s: frame 46 after the press.
    w.frames(43);
    EXPECT_FALSE(button.interactable);
    // The 45 frames so far make 0.75 s, just short of the limit. Two more make 0.783 s, which is
    // past it.
    w.frames(2);
    EXPECT_TRUE(button.interactable);
    // At 57 frames, or 0.95 s, the clip itself is over. The button could be pressed again before
    // that, while the clip was still running out.
    w.frames(10);
    EXPECT_FALSE(w.component<Animation>("Karakter").isPlaying());
    EXPECT_EQ(button.animator->currentStateName(), "Normal");
}

struct WindowCase {
    const char* what;
    double clipTime;
    bool alreadyImpacted;
    bool strikes;
};

// Both ends of the window are shut: with impactTime 0.1 and a clip of 1 s, a strike needs a clip
// time above 0.1 and below 0.5. Outside it Vurus() does no damage.
TEST(Figher, SwordStrikesOnlyInsideTheHitWindowAndOncePerSwing) {
    std::vector<WindowCase> cases = {
        {"at the opening of the window", 0.1, false, false}, {"just past the opening", 0.1001, false, true},
        {"just before half the clip", 0.4999, false, true},  {"at half the clip", 0.5, false, false},
        {"the swing has already struck", 0.3, true, false},
    };
    for (const WindowCase& c : cases) {
        CombatWorld w;
        // The far enemy is listed first, so a search that simply took the first one found would
        // fail.
        w.load(scene({hero(), enemy("Far", {0, 0, 4}), enemy("Near", {0, 0, 2})}));
        w.frames(1);
        auto& f = w.component<Figher>("Karakter");
        f.saldir();
        w.frames(1);
        // The clip time is set by hand and no frame runs before Vurus(), so the edges are tested
        // exactly and not to the nearest frame.
        w.component<Animation>("Karakter").state("A1")->time = c.clipTime;
        f.impacted = c.alreadyImpacted;
        f.Vurus();
        EXPECT_EQ(w.component<Mob>("Near").health, c.strikes ? 900 : 1000) << c.what;
        EXPECT_EQ(w.component<Mob>("Far").health, 1000) << c.what << ": the nearest enemy takes the blow";
        if (!c.strikes) continue;
        EXPECT_TRUE(f.impacted) << c.what;
        // The clip time is still inside the window, so it is impacted alone that holds back this
        // second blow.
        f.Vurus();
        EXPECT_EQ(w.component<Mob>("Near").health, 900) << c.what << ": one strike per swing";
        // The order counts, clash before cry, and the refused second call adds no sound.
        EXPECT_THAT(w.sounds, ElementsAre("clash", "cry4")) << c.what;
    }
}

TEST(Figher, AStrikeRestartsTheTwelveSecondCombatCountdown) {
    CombatWorld w;
    w.load(scene({hero(), enemy("E", {0, 0, 2})}));
    w.frames(1);
    auto& f = w.component<Figher>("Karakter");
    f.saldir();
    w.frames(1);
    w.component<Animation>("Karakter").state("A1")->time = 0.3;
    f.Vurus();
    EXPECT_EQ(f.countDown, 12);
    w.frames(1);
    EXPECT_EQ(f.countDown, 11) << "the first count runs at once";
    // From 11 the count loses one a second, so three seconds leave 8. The 20 s that follow are far
    // more than those 8 need.
    w.seconds(3);
    EXPECT_EQ(f.countDown, 8);
    w.seconds(20);
    EXPECT_EQ(f.countDown, 0) << "the countdown stops at exactly 0";
}

TEST(Figher, NoStrikeWhenTheNearestEnemyIsNoSoldier) {
    CombatWorld w;
    // The wolf has the Enemy tag but no Mob. As the nearest it is still the one chosen, and the
    // blow is not passed on to the soldier behind it.
    Json wolf = {{"name", "Wolf"}, {"tag", "Enemy"}, {"transform", {{"position", {0, 0, 1}}}}};
    w.load(scene({hero(), wolf, enemy("E", {0, 0, 2})}));
    w.frames(1);
    auto& f = w.component<Figher>("Karakter");
    f.saldir();
    w.frames(1);
    w.component<Animation>("Karakter").state("A1")->time = 0.3;
    f.Vurus();
    EXPECT_EQ(w.component<Mob>("E").health, 1000);
    EXPECT_FALSE(f.impacted);
    EXPECT_EQ(f.countDown, 0);
}

// The blade, a trigger below the hero, is swung by the basic attack clip into a standing soldier.
Json swingingHero() {
    // The curve carries the blade from one unit behind the hero to z 1.5, the middle of the
    // soldier's box, within 0.4 s of clip time.
    Json swing = clip(
        "A1", 1,
        {{{"path", "Blade"},
          {"position", {{{"time", 0}, {"value", {0, 0, -1}}}, {{"time", 0.4}, {"value", {0, 0, 1.5}}}}}}});
    Json h = hero({{"attack1", swing}, {"attack", swing}});
    // The Animation's list was built with the plain A1, so it needs the swing too; otherwise the
    // clip it holds would not move the blade.
    h["components"][0]["clips"][0] = swing;
    h["components"].push_back({{"type", "CharacterController"}, {"radius", 0.3}, {"height", 1.8}});
    h["transform"] = {{"position", {0, 1, 0}}};
    h["children"] = {{{"name", "Blade"},
                      {"transform", {{"position", {0, 0, -1}}}},
                      {"components",
                       {{{"type", "CapsuleCollider"}, {"isTrigger", true}, {"radius", 0.1}, {"height", 1}},
                        {{"type", "atak"}}}}}};
    return h;
}

// The box is one unit deep around z 1.5, so it spans 1 to 2: clear of the blade at rest behind the
// hero, and reached at the end of the swing.
Json standingSoldier() {
    Json soldier = enemy("Soldier", {0, 1, 1.5});
    soldier["components"].push_back({{"type", "BoxCollider"}, {"size", {1, 2, 1}}});
    return soldier;
}

TEST(Figher, TheSwungBladeStrikesTheSoldierItTouchesOnceTheCapsuleIsOn) {
    CombatWorld w;
    w.load(scene({swingingHero(), standingSoldier()}));
    auto& capsule = w.component<CapsuleCollider>("Blade");
    EXPECT_FALSE(capsule.enabled()) << "off while the level settles in";
    w.frames(1);
    auto& f = w.component<Figher>("Karakter");
    // This swing passes through the soldier while the capsule is still off, so it must cost him
    // nothing.
    f.saldir();
    w.seconds(1);
    EXPECT_EQ(w.component<Mob>("Soldier").health, 1000) << "no strike before 2.5 s";
    // Three seconds have now passed since the start, beyond the 2.5 s after which the capsule is
    // on.
    w.seconds(2);
    EXPECT_TRUE(capsule.enabled());
    f.saldir();
    w.seconds(1);
    EXPECT_EQ(w.component<Mob>("Soldier").health, 900);
    EXPECT_EQ(std::count(w.logs.begin(), w.logs.end(), "değdi"), 1);
}

TEST(Figher, FromHorsebackEveryContactWithinTwoSecondsStrikesAgain) {
    CombatWorld w;
    Json h = swingingHero();
    h["children"][0]["transform"]["position"] = {0, 0, 1.5}; // the blade rests in the soldier
    w.load(scene({h, standingSoldier()}));
    // The wait takes the scene past 2.5 s, so the capsule is on before the horseback attack
    // begins. The total of exactly three blows below also shows that merely resting in the soldier
    // does no damage.
    w.seconds(3);
    auto& f = w.component<Figher>("Karakter");
    auto& capsule = w.component<CapsuleCollider>("Blade");
    auto& soldier = w.component<Mob>("Soldier");
    // No sword attack is started here to work out the damage, so it is set by hand; three contacts
    // then take 210 and leave 790.
    f.damage = 70;
    // A blade resting in the soldier is one long contact. Switching the capsule off for a frame
    // ends it, and switching it on again makes a new one.
    auto touch = [&] {
        capsule.setEnabled(false);
        w.frames(1);
        capsule.setEnabled(true);
        w.frames(1);
    };
    f.HorseAttack();
    EXPECT_TRUE(Figher::Mounted);
    EXPECT_TRUE(ThirdPersonController::attack);
    touch();
    touch();
    touch();
    EXPECT_EQ(soldier.health, 1000 - 3 * 70);
    EXPECT_EQ(std::count(w.logs.begin(), w.logs.end(), "değdi"), 0) << "horseback strikes write no line";
    // Each strike schedules another AttackOff; the flag drops 2 s after the last.
    w.seconds(2.1);
    EXPECT_FALSE(ThirdPersonController::attack);
    touch();
    EXPECT_EQ(soldier.health, 1000 - 3 * 70);
}

struct BowCase {
    const char* what;
    float enemyAt;
    bool near;
};

TEST(Figher, BowShotsSplitAtThirtyUnits) {
    std::vector<BowCase> cases = {
        {"exactly 30 is a far shot", 30, false},
        {"29.9 is a near shot", 29.9f, true},
    };
    for (const BowCase& c : cases) {
        CombatWorld w;
        w.load(scene({hero(), enemy("E", {c.enemyAt, 0, 0})}));
        w.frames(1);
        auto& f = w.component<Figher>("Karakter");
        f.Bow();
        EXPECT_TRUE(ThirdPersonController::attack) << c.what;
        EXPECT_EQ(f.attack.name, "Shoot") << c.what;
        EXPECT_EQ(f.Soundtimer, 3.2f) << c.what;
        EXPECT_EQ(f.impacted, c.near) << c.what;
        // No frame has run since Bow(), so the count is still 12 and has not made its first step
        // to 11.
        EXPECT_EQ(f.countDown, c.near ? 12 : 0) << c.what;
        Vec3 facing = w.object("Karakter").transform().forward();
        EXPECT_NEAR(facing.x, c.near ? 1 : 0, 1e-4) << c.what << ": only a near shot turns the hero";
        std::vector<std::string> cries =
            c.near ? std::vector<std::string>{"cry3"} : std::vector<std::string>{};
        EXPECT_EQ(w.sounds, cries) << c.what;
        f.Bow();
        EXPECT_EQ(w.sounds, cries) << c.what << ": one shot at a time";
    }
}

TEST(Figher, OwnHealthTakesHostageBlowsRegeneratesAndRunsOut) {
    CombatWorld w;
    w.load(scene({hero()}));
    w.frames(1);
    auto& f = w.component<Figher>("Karakter");
    f.koruma = 8;
    // The blow is reduced by the protection without stopping at zero: 5 - 8 is -3, and taking that
    // from 100 gives 103, above the full value.
    f.getHit(5);
    EXPECT_EQ(f.heal, 103) << "protection above the blow heals";
    f.heal = 40;
    // Ten seconds bring one step of 100 / 40, cut down to 2, so 40 becomes 42 and then 44. The
    // extra 0.05 s makes sure the step has run.
    w.seconds(10.05);
    EXPECT_EQ(f.heal, 42);
    w.seconds(10);
    EXPECT_EQ(f.heal, 44);
    // A blow of 60 less 8 costs 52, more than the 44 left. After the next frame heal reads 0 and
    // not -8.
    f.getHit(60);
    w.frames(1);
    EXPECT_EQ(f.heal, 0);
    EXPECT_FALSE(Figher::dying);
    f.saldir();
    w.frames(1);
    EXPECT_THAT(w.clips, IsEmpty()) << "a fighter that is down does not attack";
}

TEST(Figher, RegenerationStepIsAFortiethOfTheFullValue) {
    CombatWorld w;
    w.load(scene({hero({{"healBase", 30}})}));
    w.frames(1);
    auto& f = w.component<Figher>("Karakter");
    f.heal = 10;
    w.seconds(10.05);
    EXPECT_EQ(f.heal, 10) << "30 / 40 rounds down to nothing";
    // Unchanged health alone would also fit a step that never ran. The timer being back near zero
    // after 10 s shows that it did.
    EXPECT_LT(f.CanZamani, 1) << "the step still ran and started over";
}

struct PotionCase {
    const char* what;
    float heal;
    int potions;
    float healAfter;
    int potionsAfter;
};

TEST(Figher, APotionRefillsTheFightersOwnHealth) {
    std::vector<PotionCase> cases = {
        {"wounded with two potions", 60, 2, 100, 1},
        {"at full health no potion is used", 100, 2, 100, 2},
        {"above full health counts as not full", 103, 2, 100, 1},
        {"no potions left", 60, 0, 60, 0},
    };
    for (const PotionCase& c : cases) {
        CombatWorld w;
        // The potion count has to be in the store before the load, so that the CanManager starts
        // with it.
        w.world.service<StoreService>().plain().setInt("CurrentHeal", c.potions);
        w.load(scene({hero(), {{"name", "Potions"}, {"components", {{{"type", "CanManager"}}}}}}));
        w.frames(1);
        auto& f = w.component<Figher>("Karakter");
        f.heal = c.heal;
        f.hpfull();
        // A potion sets health to the full value and does not add to it, so 103 comes down to 100
        // and still costs one.
        EXPECT_EQ(f.heal, c.healAfter) << c.what;
        EXPECT_EQ(static_cast<int>(w.component<CanManager>("Potions").currentCan), c.potionsAfter) << c.what;
    }
}

// The window runs from impactTime to half the clip, which is 0.5 s for these clips. At 0.49 a
// sliver is left and the scene loads; from 0.5 on nothing is left and loading throws.
TEST(Figher, SceneIsRefusedWhenTheHitWindowCouldNeverOpen) {
    for (auto [impactTime, refused] :
         std::vector<std::pair<double, bool>>{{0.49, false}, {0.5, true}, {0.7, true}}) {
        CombatWorld w;
        Json h = hero({{"impactTime", impactTime}});
        h["components"][2]["attack3"] = clip("A3", 1.0);
        if (refused) {
            EXPECT_THROW(w.load(scene({h})), SceneError) << impactTime;
        } else {
            EXPECT_NO_THROW(w.load(scene({h}))) << impactTime;
        }
    }
}

} // namespace
} // namespace steppe::test
