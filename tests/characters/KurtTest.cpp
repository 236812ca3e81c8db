/*
 * Checks the wolf that follows the hero, bites enemies, shows its health on a bar and can end the
 * game by dying. Pack builds the wolf, the hero and a soldier with fixed ranges, so expected
 * outcomes follow from the distances in each test: bite below 2, follow the hero from 4 on, see
 * enemies below 10. The wolf's player and optional parts are wired by the tests, before the first
 * frame runs. Results are read from the playing clips, the soldier's fields and the trace lines
 * kept by Field.
 */
#include "characters/Kurt.h"
#include "characters/Mob.h"
#include "platform/combatkit/HeroController.h"
#include "platform/media/AudioSource.h"
#include "tests/characters/CharacterFixture.h"

#include <optional>

namespace steppe::characters {
namespace {

// The allied wolf beside a hero who is no "Player", so soldiers stand still.
struct Pack : Field {
    Kurt& wolf(Vec3 at, bool withController = false) {
        GameObject& o = world.createObject("Kurt");
        // Colliders take their shape when they are enabled.
        o.setActive(false);
        o.transform().setPosition(at);
        o.addComponent<Animation>();
        o.addComponent<AudioSource>().playOnAwake = false;
        Kurt& k = o.addComponent<Kurt>();
        if (withController) {
            auto& c = o.addComponent<CharacterController>();
            c.radius = 0.4f;
            c.height = 1.8f;
            k.controller = &c;
        }
        k.speed = 3;
        k.range = 2;
        k.range2 = 4;
        k.rangeOfTheView = 10;
        k.maxHealth = 200;
        k.attackStrenght = 25;
        k.AtakSesi = "Howl";
        k.run = clip("Run", 1, WrapMode::Loop);
        k.idle = clip("Idle", 1, WrapMode::Loop);
        k.dead = clip("Dead", 1, WrapMode::ClampForever);
        k.attackClip = clip("Bite", 1, WrapMode::Once);
        o.setActive(true);
        return k;
    }
    GameObject& hero(Vec3 at) {
        GameObject& o = world.createObject("Karakter");
        o.transform().setPosition(at);
        return o;
    }
    Mob& soldier(Vec3 at) {
        GameObject& o = world.createObject("Asker");
        o.setTag("Enemy");
        o.transform().setPosition(at);
        o.addComponent<Animation>();
        Mob& m = o.addComponent<Mob>();
        m.range = 2;
        m.rangeOfTheView = 10;
        m.maxHealth = 1000;
        m.run = clip("SRun", 1, WrapMode::Loop);
        m.idle = clip("SIdle", 1, WrapMode::Loop);
        m.dead = clip("SDead", 1, WrapMode::ClampForever);
        m.attackClip = clip("SAttack", 1.2, WrapMode::Once);
        return m;
    }
    // Joins the names of all clips that are playing, so comparing with a single name also proves
    // that no other clip runs, and an empty string means none does.
    static std::string playing(Kurt& k) {
        return Field::playing(k.getComponent<Animation>(), {&k.run, &k.idle, &k.dead, &k.attackClip});
    }
};

TEST(Kurt, FollowsFromRange2OnAndOtherwiseFightsByStrictDistances) {
    struct Case {
        const char* what;
        Vec3 hero;
        std::optional<Vec3> enemy;
        const char* clip;
        Vec3 facing; // where the wolf looks afterwards
    };
    // The hero stands at z = -20 whenever there is an enemy, so following him would turn the wolf
    // to -z and cannot be mistaken for a chase. Sight has a gap at its edge: at exactly 10 the
    // wolf neither chases nor follows, while at 11 it goes back to the hero.
    const Case cases[] = {
        {"no enemy, hero exactly at range2: walk to him", {4, 0, 0}, {}, "Run", {1, 0, 0}},
        {"no enemy, hero closer: idle", {3.9f, 0, 0}, {}, "Idle", {0, 0, 1}},
        {"enemy seen: chase it", {0, 0, -20}, Vec3{0, 0, 6}, "Run", {0, 0, 1}},
        {"enemy exactly at range: chase, not bite", {0, 0, -20}, Vec3{-2, 0, 0}, "Run", {-1, 0, 0}},
        {"enemy in range: bite", {0, 0, -20}, Vec3{1.5f, 0, 0}, "Bite", {1, 0, 0}},
        {"enemy exactly at sight: nothing", {0, 0, -20}, Vec3{10, 0, 0}, "", {0, 0, 1}},
        {"enemy beyond sight: back to the hero", {0, 0, -20}, Vec3{11, 0, 0}, "Run", {0, 0, -1}},
    };
    for (const Case& c : cases) {
        Pack p;
        p.hero(c.hero);
        Kurt& k = p.wolf({0, 0, 0});
        k.player = p.world.find("Karakter");
        if (c.enemy) p.soldier(*c.enemy);
        p.run(0.05);
        EXPECT_EQ(Pack::playing(k), c.clip) << c.what;
        Vec3 forward = k.transform().forward();
        EXPECT_NEAR(forward.x, c.facing.x, 1e-5) << c.what;
        EXPECT_NEAR(forward.z, c.facing.z, 1e-5) << c.what;
    }
}

// The wolf starts 10 units away and has about 6 to walk, some 2 s at speed 3, well inside the 5 s
// limit. One frame covers 3 / 60 = 0.05 units, so a wolf that stops at once ends just under 4
// apart, and a gap of 3.8 or less would mean it walked on.
TEST(Kurt, WalksToTheHeroThroughItsControllerAndStopsInsideRange2) {
    Pack p;
    p.floor();
    GameObject& hero = p.hero({10, 1, 0});
    Kurt& k = p.wolf({0, 1, 0}, true);
    k.player = &hero;
    auto idles = [&] { return k.getComponent<Animation>()->isPlaying("Idle"); };
    ASSERT_TRUE(p.runUntil(idles, 5)) << k.transform().position().x << " " << k.transform().position().y;
    float gap = distance(k.transform().position(), hero.transform().position());
    EXPECT_LT(gap, 4);
    EXPECT_GT(gap, 3.8f) << "stops the frame it comes inside range2 at 3 units a second";
}

TEST(Kurt, EachBiteCostsTheSoldierItsStrengthOnceAndWidensItsSight) {
    Pack p;
    Kurt& k = p.wolf({0, 0, 0});
    k.player = &p.hero({0, 0, -3});
    Mob& soldier = p.soldier({0, 0, 1.5f});
    std::vector<int> healths;
    int previous = soldier.maxHealth;
    // 210 frames, or 3.5 s, stepped one at a time so that each change of health is recorded and a
    // double bite within one play would show as an extra entry.
    for (int frame = 0; frame < 60 * 35 / 10; ++frame) {
        p.world.step(kFrame);
        if (soldier.health != previous) healths.push_back(previous = soldier.health);
    }
    EXPECT_EQ(healths, (std::vector<int>{975, 950, 925}))
        << "three plays of a 1 s clip in 3.5 s, one bite each";
    // Each bite adds 10 to the soldier's sight: 10 + 3 * 10 = 40.
    EXPECT_EQ(soldier.rangeOfTheView, 40);
    EXPECT_EQ(soldier.opponent.get(), &k.gameObject());
    EXPECT_EQ(p.sounds, (std::vector<std::string>{"Howl", "Howl", "Howl", "Howl"}))
        << "a howl at a tenth of every play, the fourth begun";
}

TEST(Kurt, ATargetWithoutASoldierIsNotBitten) {
    Pack p;
    Kurt& k = p.wolf({0, 0, 0});
    GameObject& post = p.world.createObject("Post");
    // The tag alone makes the post a target. It has no Mob, so the wolf plays its bite but must
    // find nobody to hurt, without logging an error.
    post.setTag("Enemy");
    post.transform().setPosition({1, 0, 0});
    p.run(2);
    EXPECT_EQ(Pack::playing(k), "Bite");
    EXPECT_TRUE(p.errors.empty());
}

TEST(Kurt, TheFloatingBarFollowsHealthAndKeepsItsHeading) {
    struct Case {
        float maxHealth;
        float health;
        float fill;
    };
    // The first case fills 50 / 200 = 0.25 of the bar. The second has a maximum of 0, where a
    // plain division would give 0 / 0; the bar must be empty instead.
    for (const Case& c : {Case{200, 50, 0.25f}, Case{0, 0, 0}}) {
        Pack p;
        Kurt& k = p.wolf({0, 0, 0});
        GameObject& bar = p.world.createObject("CanbarArka");
        Canvas& canvas = bar.addComponent<Canvas>();
        GameObject& fill = p.world.createObject("Canbar", &bar);
        k.Canbar = &fill.addComponent<Image>();
        k.CanbarArka = &canvas;
        k.maxHealth = c.maxHealth;
        // The wolf is turned by 70 degrees so that a bar taking over its heading would fail the
        // rotation check below.
        k.transform().setEulerAngles({0, 70, 0});
        p.run(0.05);
        // Set after the first frames, so that no value set up at the start can replace it.
        k.health = c.health;
        p.run(0.05);
        EXPECT_FLOAT_EQ(fill.transform().localScale().x, c.fill) << "max " << c.maxHealth;
        EXPECT_LT(angleBetween(bar.transform().rotation(), Quat::identity()), 1e-3f);
    }
}

TEST(Kurt, ADeadWolfEndsTheGameWithItsMenuOrElseJustGoes) {
    for (bool withMenu : {true, false}) {
        Pack p;
        Kurt& k = p.wolf({0, 0, 0});
        k.player = &p.hero({0, 0, 1});
        GameObject& menu = p.world.createObject("GameOverMenu");
        menu.setActive(false);
        if (withMenu) k.OverMenu = &menu;
        p.run(0.05);
        // A hit of 500 on 200 health must stop at 0 and not go negative.
        k.getHit(500);
        EXPECT_EQ(k.health, 0);
        // 51 frames reach 0.85 s of the 1 s death clip, just short of the 0.9 s mark; the 6 frames
        // further down pass it. From then on the wolf is destroyed, so the last checks use only
        // the trace, the menu and the world.
        p.run(0.85);
        EXPECT_EQ(Pack::playing(k), "Dead");
        EXPECT_TRUE(p.destroyed.empty()) << "not before 90 percent of the death clip";
        p.run(0.1);
        EXPECT_EQ(p.destroyed, std::vector<std::string>{"Kurt"});
        EXPECT_EQ(menu.activeSelf(), withMenu);
        EXPECT_EQ(p.world.time().timeScale, withMenu ? 0 : 1);
        // The counter that soldiers' deaths raise must not move for the wolf.
        EXPECT_EQ(CanBari::experience, 0);
    }
}

} // namespace
} // namespace steppe::characters
