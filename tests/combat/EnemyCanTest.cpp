/*
 * Follows an enemy health bar that refreshes on a timer and reads its target from the hero's
 * DusmanaBak. A test changes the focus or the health, calls nextUpdate() and compares the fill and
 * the visibility. The fill follows in that same update, but showing the bar, or hiding it when the
 * target has no health or is gone, takes one more.
 */
#include "CombatFixture.h"

#include "combat/DusmanaBak.h"
#include "combat/EnemyCan.h"
#include "platform/combatkit/Health.h"

namespace steppe::test {
namespace {

// Enemies with health start at 150 of 200, which draws a fill of 0.75. Those without have no
// Health component at all.
Json enemy(const std::string& name, Vec3 at, bool withHealth) {
    Json components = Json::array();
    if (withHealth) components.push_back({{"type", "Health"}, {"maxHealth", 200}, {"currentHealth", 150}});
    return {{"name", name},
            {"tag", "Enemy"},
            {"transform", {{"position", {at.x, at.y, at.z}}}},
            {"components", components}};
}

// The bar's root holds the behaviour; its hidden child is shown and hidden, and the fill scales.
Json scene() {
    return {{"objects",
             {{{"name", "Karakter"}, {"tag", "Player"}, {"components", {{{"type", "DusmanaBak"}}}}},
              enemy("Asker", {0, 0, 3}, true),
              enemy("Kurt", {0, 0, 20}, false),
              enemy("Sifir", {0, 0, 40}, true),
              {{"name", "DusmanCanKok"},
               {"components",
                {{{"type", "RectTransform"}},
                 {{"type", "EnemyCan"}, {"canbar", {{"ref", "Dolgu"}}}, {"Enemmi", {{"ref", "DusmanCan"}}}}}},
               {"children",
                {{{"id", "DusmanCan"},
                  {"name", "DusmanCan"},
                  {"active", false},
                  {"components", {{{"type", "RectTransform"}}}},
                  {"children",
                   {{{"id", "Dolgu"},
                     {"name", "Dolgu"},
                     {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}}}}}}}}}}};
}

// Extends the shared world with the loaded scene and shortcuts to the bar. Construction ends after
// the first refresh, so a test begins with a bar that has already found no target.
class EnemyBar : public CombatWorld {
public:
    EnemyBar() {
        load(scene());
        frames(1);
        // The first update comes 1 s after the start, the next ones every 0.35 s.
        seconds(1);
    }
    void nextUpdate() { seconds(0.35); }
    EnemyCan& bar() { return component<EnemyCan>("DusmanCanKok"); }
    DusmanaBak& aid() { return component<DusmanaBak>("Karakter"); }
    // Goes through the root's transform because the child is inactive while the bar is hidden, and
    // World::find does not return inactive objects.
    bool shown() { return object("DusmanCanKok").transform().find("DusmanCan")->activeSelf(); }
    float fill() {
        return object("DusmanCanKok").transform().find("DusmanCan/Dolgu")->transform().localScale().x;
    }
    // The distance must be smaller than that of the other enemies, since the aid focuses the
    // nearest. "Asker" stands at 3, so "Kurt" comes to 1 and "Sifir" then to 0.5.
    void bringUp(const std::string& name, float distance) {
        object(name).transform().setPosition({0, 0, distance});
        aid().DusmanaBaksin();
    }
};

TEST(EnemyCan, FollowsTheFacedEnemyOneUpdateLate) {
    EnemyBar w;
    ASSERT_TRUE(w.bar().player) << "the hero's aid is found at start";
    EXPECT_FALSE(w.shown());
    EXPECT_FLOAT_EQ(w.fill(), 0) << "no target";

    w.aid().DusmanaBaksin();
    w.nextUpdate();
    EXPECT_FALSE(w.shown()) << "shown from the update after the one that takes the target";
    EXPECT_FLOAT_EQ(w.fill(), 0.75f);
    w.nextUpdate();
    EXPECT_TRUE(w.shown());

    // Takes 150 down to 50 of 200, a fill of 0.25. The target is already held, so one update is
    // enough.
    w.component<Health>("Asker").takeDamage(100);
    w.nextUpdate();
    EXPECT_FLOAT_EQ(w.fill(), 0.25f);

    // An enemy without health: the last fraction stays; the bar goes an update later.
    w.bringUp("Kurt", 1);
    w.nextUpdate();
    EXPECT_TRUE(w.shown());
    EXPECT_FLOAT_EQ(w.fill(), 0.25f);
    w.nextUpdate();
    EXPECT_FALSE(w.shown());
    EXPECT_FLOAT_EQ(w.fill(), 0.25f);

    // A maximum of 0 draws an empty bar, never a division by it.
    w.bringUp("Sifir", 0.5f);
    w.component<Health>("Sifir").maxHealth = 0;
    w.nextUpdate();
    EXPECT_FLOAT_EQ(w.fill(), 0);
    // NaN is the one value that differs from itself, so this comparison is true just for NaN.
    EXPECT_FALSE(w.bar().healthPercentage != w.bar().healthPercentage) << "not NaN";

    // The faced enemy gone: 0, no target, and hidden.
    w.world.destroy(w.object("Sifir"));
    w.nextUpdate();
    EXPECT_FLOAT_EQ(w.fill(), 0);
    EXPECT_FALSE(w.bar().target);
    w.nextUpdate();
    EXPECT_FALSE(w.shown());
}

TEST(EnemyCan, LosingFocusHidesTheBarButKeepsTheEnemysFraction) {
    EnemyBar w;
    w.aid().DusmanaBaksin();
    w.nextUpdate();
    w.nextUpdate();
    ASSERT_TRUE(w.shown());
    // At 10 the enemy is out of the aid's reach but still nearer than the other two, at 20 and 40.
    // The call clears the aid's flag and keeps its focus, so the fraction is still taken from this
    // enemy.
    w.object("Asker").transform().setPosition({0, 0, 10});
    w.aid().DusmanaBaksin();
    ASSERT_FALSE(w.aid().see);
    w.nextUpdate();
    EXPECT_FALSE(w.shown()) << "the aid no longer sees it";
    EXPECT_FLOAT_EQ(w.fill(), 0.75f) << "the enemy last focused is still the one measured";
}

} // namespace
} // namespace steppe::test
