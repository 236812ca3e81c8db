/*
 * Checks how the hero's aid picks the nearest enemy, turns him towards it and records it as the
 * focus. The on-foot call, DusmanaBaksin(), can also use up the special attack selected on the
 * action bar, while HorseEnemyHealthShow() updates the focus without turning him or touching the
 * bar. Since the aid finds the action bar at start, a frame has to run between loading and the
 * first call.
 */
#include "CombatFixture.h"

#include "combat/CanBari.h"
#include "combat/DusmanaBak.h"
#include "platform/combatkit/HeroController.h"
#include "platform/ui/Button.h"

#include <optional>

namespace steppe::test {
namespace {

Json placed(const std::string& name, const std::string& tag, Vec3 at, Json components = Json::array()) {
    return {{"name", name},
            {"tag", tag},
            {"transform", {{"position", {at.x, at.y, at.z}}}},
            {"components", components}};
}

// The hero faces +x; the action bar shows the recharge of special 2 when the aid starts it.
Json scene(std::optional<Vec3> enemy) {
    // Facing +x leaves him a real turn to make towards an enemy at (3, 0, 4), and the reach of 5
    // is exactly that enemy's distance.
    Json hero = {{"name", "Karakter"},
                 {"tag", "Player"},
                 {"transform", {{"rotation", {0, 90, 0}}}},
                 {"components", {{{"type", "HeroController"}}, {{"type", "DusmanaBak"}, {"range", 5}}}}};
    Json objects = {hero,
                    placed("Old", "Untagged", {0, 0, -30}),
                    {{"name", "Bar"}, {"components", {{{"type", "CanBari"}}}}},
                    attackButton("Saldir2")};
    if (enemy) objects.push_back(placed("Asker", "Enemy", *enemy));
    return {{"objects", objects}};
}

struct FocusCase {
    const char* what;
    std::optional<Vec3> enemy;
    bool heroDead;
    bool onHorseback;
    bool turns;
    bool see;
    const char* dusman;
    bool recharge;
};

// Distances follow the 3-4-5 triangle: (3, 0, 4) is 5 away and counts as within reach, while z =
// 4.01 gives about 5.008 and does not. On foot, a living hero's recharge starts even for the enemy
// out of reach; with no enemy or a dead hero, nothing changes at all.
TEST(DusmanaBak, FacesAndFocusesTheNearestEnemyWithinReach) {
    // Before each press: focus on "Old", `see` true, special 2 selected on the action bar.
    std::vector<FocusCase> cases = {
        {"enemy at exactly the reach", Vec3{3, 0, 4}, false, false, true, true, "Asker", true},
        {"enemy just beyond it", Vec3{3, 0, 4.01f}, false, false, false, false, "Old", true},
        {"enemy above the hero: the turn stays level", Vec3{3, 0.5f, 3.9f}, false, false, true, true, "Asker",
         true},
        {"the hero is dead", Vec3{3, 0, 4}, true, false, false, true, "Old", false},
        {"no enemy", std::nullopt, false, false, false, true, "Old", false},
        {"horseback, within reach", Vec3{3, 0, 4}, false, true, false, true, "Asker", false},
        {"horseback, beyond it", Vec3{3, 0, 4.01f}, false, true, false, false, "Old", false},
        {"horseback, the hero is dead", Vec3{3, 0, 4}, true, true, false, true, "Old", false},
    };
    for (const FocusCase& c : cases) {
        CombatWorld w;
        w.load(scene(c.enemy));
        w.frames(1);
        auto& aid = w.component<DusmanaBak>("Karakter");
        auto& bar = w.component<CanBari>("Bar");
        ASSERT_TRUE(aid.theCM) << c.what << ": the action bar is found at start";
        EXPECT_FALSE(aid.see) << c.what;
        if (c.heroDead) w.component<HeroController>("Karakter").changeHealth(-1000);
        // Starting from a known focus and a true flag shows whether the call wrote to them: "Old"
        // is untagged, so the search cannot return it, and a false flag can only come from the
        // call.
        aid.Dusman = &w.object("Old");
        aid.see = true;
        bar.Saldiri2();
        Transform& hero = w.object("Karakter").transform();
        const Quat before = hero.rotation();

        if (c.onHorseback)
            aid.HorseEnemyHealthShow();
        else
            aid.DusmanaBaksin();

        if (c.turns) {
            // The height is dropped from the expected direction. For the enemy at (3, 0.5, 3.9)
            // that gives about (0.61, 0, 0.79), so the hero does not tilt upwards.
            Vec3 toEnemy = Vec3{c.enemy->x, 0, c.enemy->z}.normalized();
            EXPECT_TRUE(approximately(hero.forward(), toEnemy)) << c.what;
            EXPECT_FLOAT_EQ(hero.position().y, 0) << c.what;
        } else {
            EXPECT_EQ(hero.rotation(), before) << c.what;
        }
        EXPECT_EQ(aid.see, c.see) << c.what;
        ASSERT_TRUE(aid.Dusman) << c.what;
        EXPECT_EQ(aid.Dusman->name(), c.dusman) << c.what;
        EXPECT_EQ(!bar.Saldirim2, c.recharge) << c.what << ": the selection is used up by the display";
        EXPECT_EQ(!w.component<Button>("Saldir2").interactable, c.recharge) << c.what;
    }
}

// "Behind" and "Ahead" are both 4 away and the earlier in the list wins. "Friend" is closer, at 1,
// but does not carry the enemy tag.
TEST(DusmanaBak, TheNearestEnemyWinsAndTheFirstListedWinsATie) {
    CombatWorld w;
    w.load({{"objects",
             {placed("Karakter", "Player", {0, 0, 0}, {{{"type", "DusmanaBak"}}}),
              placed("Far", "Enemy", {0, 0, 6}), placed("Behind", "Enemy", {0, 0, -4}),
              placed("Ahead", "Enemy", {0, 0, 4}), placed("Friend", "Player", {0, 0, 1})}}});
    w.frames(1);
    auto& aid = w.component<DusmanaBak>("Karakter");
    ASSERT_NE(aid.FindClosestEnemy(), nullptr);
    EXPECT_EQ(aid.FindClosestEnemy()->name(), "Behind");
    w.object("Behind").setActive(false);
    EXPECT_EQ(aid.FindClosestEnemy()->name(), "Ahead") << "only objects active in the scene count";
    // Each step takes the current winner out, first by deactivating it and then by changing its
    // tag, so activity and tags must be looked at anew on each search.
    w.object("Ahead").setTag("Untagged");
    EXPECT_EQ(aid.FindClosestEnemy()->name(), "Far");
}

} // namespace
} // namespace steppe::test
