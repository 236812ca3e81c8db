/*
 * Checks the soldier's decision cycle, which first runs at 1 s and then every 0.1 s: finding the
 * nearest player, chasing, striking, taking hits and dying. Field builds soldiers and players
 * directly in a world, and tests adjust a soldier's values before the first frame. Many run times
 * are chosen to end just before or just after a cycle, so changing the cycle's timing or the frame
 * length means reworking them. One test samples every cycle through CycleProbe, and the last
 * builds scene documents to check which soldier settings are refused or only warned about.
 */
#include "characters/Mob.h"
#include "combat/CanBari.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/StoreService.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace steppe {

// Samples a soldier right after each of its decision cycles: scheduled after the soldier's, at the same
// times.
class CycleProbe : public Behaviour {
public:
    struct Sample {
        bool playing = false;
        double time = 0;
        bool impacted = false;
    };
    std::vector<Sample> samples;

    // Must match the soldier's own schedule. With another delay or interval the samples would fall
    // between cycles, and the strike checks on clip time would no longer hold.
    void Start() override { invokeRepeating("Sample", 1, 0.1); }
    void Sample() {
        Mob* mob = getComponent<Mob>();
        const AnimationState* state = getComponent<Animation>()->state(mob->attackClip.name);
        samples.push_back({state->isPlaying(), state->time, mob->impacted});
    }
    // Publishes the method under the name that invokeRepeating is given above.
    static void describe(Describe<CycleProbe>& d) { d.method("Sample", &CycleProbe::Sample); }
};
STEPPE_COMPONENT(CycleProbe)

namespace {

constexpr double kFrame = 1.0 / 60;

AnimationClip clip(std::string name, double length, WrapMode mode) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.wrapMode = mode;
    return c;
}

// A small field of soldiers and players, without a navigation mesh unless a test adds agents.
class Field {
public:
    // The counter is static and would otherwise carry kills from one test into the next.
    Field() { CanBari::experience = 0; }

    Mob& soldier(Vec3 position, std::string name = "Soldier") {
        GameObject& o = world.createObject(std::move(name));
        o.setTag("Enemy");
        o.transform().setPosition(position);
        o.addComponent<Animation>();
        o.addComponent<CapsuleCollider>();
        Mob& mob = o.addComponent<Mob>();
        mob.range = 2;
        mob.rangeOfTheView = 10;
        mob.maxHealth = 1000;
        mob.run = clip("Run", 1, WrapMode::Loop);
        mob.idle = clip("Idle", 1, WrapMode::Loop);
        mob.dead = clip("Dead", 1, WrapMode::ClampForever);
        mob.attackClip = clip("Attack", 1.2, WrapMode::Once);
        return mob;
    }
    GameObject& player(Vec3 position, std::string name = "Karakter") {
        GameObject& o = world.createObject(std::move(name));
        o.setTag("Player");
        o.transform().setPosition(position);
        return o;
    }
    // The template stays inactive and keeps its place in the world, so it is counted along with
    // the copies made from it.
    GameObject& bloodTemplate() {
        GameObject& o = world.createObject("Blood");
        o.setActive(false);
        return o;
    }
    int bloodCopies() const {
        int n = 0;
        for (GameObject* o : world.objects())
            n += o->name() == "Blood" && !o->isDestroyQueued();
        // Takes off the template itself. This holds only after bloodTemplate() has been called;
        // without a template the result would be -1.
        return n - 1;
    }
    void run(double seconds) {
        // Adding 0.5 before the cast rounds to the nearest whole frame: 0.95 s gives 57 frames and
        // 0.1 s gives 6, which together end at 1.05 s, just past the first cycle.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i)
            world.step(kFrame);
    }
    // Joins the names of all playing clips. During a fade two names come out together, so a test
    // that expects one name also demands that the fade is over.
    static std::string playing(Mob& mob) {
        std::string names;
        for (const AnimationClip* c : {&mob.run, &mob.idle, &mob.dead, &mob.attackClip})
            if (mob._animation->isPlaying(c->name)) names += c->name;
        return names;
    }

    World world;
};

TEST(Mob, FirstCycleChasesStrikesOrIdlesByStrictDistances) {
    struct Case {
        const char* what;
        float range;
        int sight;
        float distance;
        const char* clip;
    };
    // Both limits are strict, and sight counts even within striking range: in the last case the
    // distance 4 is below the range of 5 but not below the sight of 3, so the soldier idles.
    const Case cases[] = {
        {"inside range strikes", 2, 10, 1.5f, "Attack"},
        {"exactly at range is out of range: chase", 2, 10, 2, "Run"},
        {"between range and sight chases", 2, 10, 6, "Run"},
        {"exactly at sight is unseen: idle", 2, 10, 10, "Idle"},
        {"in range but unseen falls through to idle", 5, 3, 4, "Idle"},
    };
    for (const Case& c : cases) {
        Field f;
        Mob& mob = f.soldier({0, 0, 0});
        mob.range = c.range;
        mob.rangeOfTheView = c.sight;
        GameObject& hero = f.player({c.distance, 0, 0});
        f.run(0.95);
        EXPECT_EQ(Field::playing(mob), "") << c.what << ": nothing before the first cycle at 1 s";
        f.run(0.1);
        EXPECT_EQ(Field::playing(mob), c.clip) << c.what;
        // Holds in the idle cases too, because the search for the nearest player does not depend
        // on sight.
        EXPECT_EQ(mob.EnemyClose.get(), &hero) << c.what;
        if (std::string(c.clip) == "Run") {
            EXPECT_EQ(mob.destination, hero.transform().position()) << c.what;
        }
    }
}

TEST(Mob, StrikesOncePerPlayPastNinetyPercentAndStaysUpright) {
    Field f;
    Mob& mob = f.soldier({0, 0, 0});
    auto& probe = mob.gameObject().addComponent<CycleProbe>();
    // The target is raised by 1 to show that the soldier turns without tilting. The distance is
    // sqrt(1 + 1 + 0.25) = 1.5, within the range of 2, and the level direction (1, 0.5) has an x
    // part of 1 / sqrt(1.25) = 0.8944.
    f.player({1, 1, 0.5f});
    f.run(6);

    int plays = 0;
    int strikes = 0;
    double previousTime = -1;
    bool struckThisPlay = false;
    for (const auto& s : probe.samples) {
        if (!s.playing) {
            EXPECT_FALSE(s.impacted) << "cleared whenever the clip is not playing";
            continue;
        }
        // A clip time lower than the last one means the clip has started again, so a new play
        // begins. The -1 makes the first playing sample count as a play as well.
        if (s.time < previousTime || previousTime < 0) {
            ++plays;
            struckThisPlay = false;
        }
        previousTime = s.time;
        if (s.impacted && !struckThisPlay) {
            ++strikes;
            struckThisPlay = true;
            EXPECT_GT(s.time, 0.9 * 1.2) << "struck before the window";
            // The strike window opens at 0.9 * 1.2 = 1.08 s. Going back one cycle of 0.1 s must
            // land at or before that, which proves the strike came at the first cycle inside the
            // window; 1e-9 absorbs rounding.
            EXPECT_LE(s.time - 0.1, 0.9 * 1.2 + 1e-9) << "the cycle before was already in the window";
        }
        // Once set, the flag stays up for the rest of the play, which is what keeps later cycles
        // in the same window from striking again.
        EXPECT_EQ(s.impacted, s.time > 0.9 * 1.2) << "at clip time " << s.time;
    }
    EXPECT_GE(plays, 4);
    // The run can end in the middle of the last play, before its strike, so one play may lack one.
    EXPECT_GE(strikes, plays - 1) << "every finished play strikes once";
    EXPECT_NEAR(mob.transform().forward().y, 0, 1e-5);
    EXPECT_NEAR(mob.transform().forward().x, 0.8944f, 1e-3) << "faces the target's x and z";
}

TEST(Mob, NearestPlayerWinsAndTheFirstListedWinsATie) {
    struct Case {
        const char* what;
        Vec3 first;
        Vec3 second;
        int expected; // 1, 2, or 0 for none
    };
    // In the tie both players are 3 away, and a later one must be strictly nearer to replace the
    // first.
    const Case cases[] = {
        {"tie keeps the first listed", {3, 0, 0}, {0, 0, -3}, 1},
        {"the nearer second wins", {4, 0, 0}, {0, 0, 3}, 2},
    };
    for (const Case& c : cases) {
        Field f;
        Mob& mob = f.soldier({0, 0, 0});
        GameObject& a = f.player(c.first, "A");
        GameObject& b = f.player(c.second, "B");
        f.run(1.05);
        EXPECT_EQ(mob.EnemyClose.get(), c.expected == 1 ? &a : &b) << c.what;
    }
}

TEST(Mob, WithoutATargetNothingRunsNotEvenTheDeath) {
    Field f;
    Mob& mob = f.soldier({0, 0, 0});
    // An object without the Player tag, so the search has something to pass over and still finds
    // no target.
    f.world.createObject("Bystander");
    f.run(0.5);
    // The health drops to 0 before the first cycle at 1 s, so every cycle in the next 5 s sees a
    // dead soldier without a target.
    mob.health = 0;
    f.run(5);
    EXPECT_EQ(mob.gameObject().tag(), "Enemy");
    EXPECT_EQ(Field::playing(mob), "");
    EXPECT_EQ(CanBari::experience, 0);
}

TEST(Mob, ATargetRemovedSinceTheSearchStillLetsTheSoldierDie) {
    Field f;
    Mob& mob = f.soldier({0, 0, 0});
    GameObject& hero = f.player({1, 0, 0});
    f.run(1.05);
    ASSERT_EQ(Field::playing(mob), "Attack");
    // The soldier still holds this player as its target from the cycle at 1 s, so the next cycles
    // meet a target that has gone, unlike the test above, where there never was one.
    f.world.destroy(hero);
    f.run(0.2);
    mob.health = 0;
    f.run(0.1);
    EXPECT_EQ(mob.gameObject().tag(), "Untagged")
        << "the death check runs before the missing target ends the cycle";
}

// Arrows hit through physics: a trigger box on a body, moved into the soldier's capsule.
TEST(Mob, BlowsAndArrowsCostHealthWidenSightAndBleed) {
    struct Case {
        const char* what;
        std::map<std::string, int> plainKeys;   // as the shop leaves them
        std::map<std::string, int> guardedKeys; // as the loadout and the hero selection write them
        bool arrow;
        int damage; // for a blow
        int health; // left of 1000
        int bloods;
    };
    // Arrow costs are 95, or 160 with Yay2 or Yay3, plus 50 with Selvar. In the fourth case Yay1
    // is set as well, but Yay3 decides: 160 + 50 = 210. KanEfektiKapali stops the blood and leaves
    // the damage as it is.
    const Case cases[] = {
        {"bow 1, Tarvan", {{"Yay1", 1}}, {{"Yay1", 1}}, true, 0, 1000 - 95, 2},
        {"bow 1, Selvar", {{"Yay1", 1}}, {{"Yay1", 1}, {"Selvar", 1}}, true, 0, 1000 - 145, 2},
        {"bow 2, Tarvan", {{"Yay2", 1}}, {}, true, 0, 1000 - 160, 2},
        {"bow 3 with the loadout's Yay1, Selvar",
         {{"Yay3", 1}},
         {{"Yay1", 1}, {"Selvar", 1}},
         true,
         0,
         1000 - 210,
         2},
        {"no bow chosen yet", {}, {}, true, 0, 1000 - 95, 2},
        {"blood off: damage unchanged", {{"Yay2", 1}}, {{"KanEfektiKapali", 1}}, true, 0, 1000 - 160, 0},
        {"a blow bleeds once", {}, {}, false, 300, 700, 1},
        {"a blow past the health stops at 0", {}, {}, false, 5000, 0, 1},
    };
    for (const Case& c : cases) {
        Field f;
        auto& stores = f.world.service<StoreService>();
        for (auto& [key, value] : c.plainKeys)
            stores.plain().setInt(key, value);
        for (auto& [key, value] : c.guardedKeys)
            stores.guarded().setInt(key, value);
        // No player is placed, so no cycle acts and even the soldier brought to 0 health stays in
        // the world for the checks below.
        Mob& mob = f.soldier({0, 0, 0});
        mob.blood = f.bloodTemplate().ref();
        f.run(0.1);
        if (c.arrow) {
            GameObject& arrow = f.world.createObject("Arrow");
            arrow.setTag("Arrow");
            // The arrow starts 5 units away and is moved in after six frames, so that the contact
            // is a new one.
            arrow.transform().setPosition({5, 1, 0});
            arrow.addComponent<Rigidbody>().useGravity = false;
            arrow.addComponent<BoxCollider>().isTrigger = true;
            f.run(0.1);
            arrow.transform().setPosition({0, 1, 0});
        } else {
            mob.getHit(c.damage);
        }
        f.run(0.1);
        EXPECT_EQ(mob.health, c.health) << c.what;
        // The sight grows by 10 for a hit, whatever its damage: an arrow bleeds twice but still
        // widens it only once, from 10 to 20.
        EXPECT_EQ(mob.rangeOfTheView, 20) << c.what;
        EXPECT_EQ(f.bloodCopies(), c.bloods) << c.what;
        if (c.bloods) {
            Vec3 expected = mob.transform().transformPoint({0.1f, 5.0f / 6, 0.4f});
            EXPECT_EQ(mob.kan, expected) << c.what;
        }
        // The blood appeared at most 0.1 s before, so 66 more frames take every copy past its 1 s.
        f.run(1.1);
        EXPECT_EQ(f.bloodCopies(), 0) << c.what << ": blood is removed after 1 s";
    }
}

TEST(Mob, ASoldierShotFromBeyondItsSightChasesOnceItsSightReaches) {
    Field f;
    Mob& mob = f.soldier({0, 0, 0});
    f.player({25, 0, 0});
    f.run(1.05);
    EXPECT_EQ(Field::playing(mob), "Idle");
    // A blow of 0 costs no health but still widens the sight: 10 becomes 20 here and 30 with the
    // second one, which then covers the distance of 25.
    mob.getHit(0);
    f.run(0.1);
    EXPECT_EQ(Field::playing(mob), "Idle") << "sight 20 still falls short of 25";
    mob.getHit(0);
    // Longer than the 0.1 s above because Idle and Run both count as playing while one fades into
    // the other.
    f.run(0.4);
    EXPECT_EQ(Field::playing(mob), "Run") << "idle has faded out";
}

TEST(Mob, DyingSoldiersLoseTheirTagAndCountOneKillEach) {
    Field f;
    Mob& a = f.soldier({0, 0, 0}, "A");
    Mob& b = f.soldier({0, 0, 4}, "B");
    // Only this soldier gets an agent, so the test covers a death with one to stop and a death
    // without.
    NavMeshAgent& agent = a.gameObject().addComponent<NavMeshAgent>();
    f.player({1, 0, 0});
    std::vector<std::string> destroyed;
    f.world.trace().addListener([&](const Trace::Line& line) {
        if (line["kind"] == "destroy") destroyed.push_back(line["object"]);
    });
    f.run(0.5);
    a.getHit(5000);
    b.getHit(5000);
    // The hits at 0.5 s only lower the health; the death starts with the first cycle at 1 s, and
    // this run ends at 1.1 s, after it.
    f.run(0.6);
    EXPECT_EQ(a.gameObject().tag(), "Untagged");
    EXPECT_EQ(b.gameObject().tag(), "Untagged");
    EXPECT_TRUE(agent.isStopped());
    EXPECT_EQ(Field::playing(a), "Dead");
    a.getHit(10);
    EXPECT_EQ(a.health, 0) << "hits still land while dying";
    // Two hits, the deadly one and the one just given, have raised the sight from 10 to 30.
    EXPECT_EQ(a.rangeOfTheView, 30);
    // Ends at 1.9 s, when the 1 s death clip has played for about 0.9 s and no cycle has yet found
    // it past that mark. The next 0.3 s do, and both soldiers are destroyed, so the checks after
    // that use only the counter and the trace.
    f.run(0.8);
    EXPECT_EQ(CanBari::experience, 0) << "the death is not complete before 90 percent of its clip";
    f.run(0.3);
    EXPECT_EQ(CanBari::experience, 2) << "two deaths completing in one cycle count two";
    EXPECT_EQ(destroyed, (std::vector<std::string>{"A", "B"}));
    // Thirty more cycles' worth of time must not count either death again.
    f.run(3);
    EXPECT_EQ(CanBari::experience, 2);
}

TEST(Mob, ValidationRefusesDeathsThatNeverEndAndWarnsOfShortAttacks) {
    auto document = [](Json mob) {
        Json base = {{"type", "Mob"},
                     {"maxHealth", 100},
                     {"run", {{"name", "Run"}, {"length", 1}}},
                     {"idle", {{"name", "Idle"}, {"length", 1}}},
                     {"dead", {{"name", "Dead"}, {"length", 1}, {"wrapMode", "ClampForever"}}},
                     {"attackClip", {{"name", "Attack"}, {"length", 1.2}}}};
        // update replaces whole top-level values. A changed dead clip therefore loses the base's
        // ClampForever, which is what turns it into a clip that stops, and a null stays in the
        // document as an unset field.
        base.update(mob);
        return Json{{"objects", {{{"name", "Soldier"}, {"components", {base}}}}}};
    };
    struct Case {
        const char* what;
        Json change;
        bool refused;
        std::string warning;
    };
    const Case cases[] = {
        {"content clips pass", Json::object(), false, ""},
        {"a short attack clip warns",
         {{"attackClip", {{"name", "Attack"}, {"length", 1.0}}}},
         false,
         "shorter than 1.2 s"},
        {"a death clip that stops is refused", {{"dead", {{"name", "Dead"}, {"length", 1}}}}, true, ""},
        {"no health is refused", {{"maxHealth", 0}}, true, ""},
        {"an unset idle clip warns", {{"idle", nullptr}}, false, "field idle: not set"},
        {"an unset death clip is refused", {{"dead", nullptr}}, true, ""},
    };
    for (const Case& c : cases) {
        SceneBuilder builder("content");
        if (c.refused) {
            // The refusal happens while the scene is being built, before any frame runs.
            EXPECT_THROW(builder.buildScene(document(c.change), "Check.json"), SceneError) << c.what;
            continue;
        }
        BuiltScene built = builder.buildScene(document(c.change), "Check.json");
        if (c.warning.empty()) {
            EXPECT_TRUE(built.warnings.empty()) << c.what;
        } else {
            // ASSERT, not EXPECT: with no warning in the list, reading element 0 below would be
            // out of bounds.
            ASSERT_EQ(built.warnings.size(), 1u) << c.what;
            EXPECT_NE(built.warnings[0].find(c.warning), std::string::npos) << built.warnings[0];
        }
    }
}

} // namespace
} // namespace steppe
