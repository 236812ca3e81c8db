/*
 * Checks which objects a HitBox damages and when it may damage them again. The scene puts targets
 * in and out of a blade's reach, and a strike listener notes the frame number with the name of the
 * object struck. Tests move or switch the blade, step the world and compare those notes with the
 * remaining health. The expected frame numbers depend on the exact count of steps taken before.
 */
#include "platform/combatkit/HitBox.h"
#include "platform/combatkit/Health.h"
#include "tests/platform/combatkit/CombatFixture.h"

#include <gmock/gmock.h>

namespace steppe::testing {
namespace {

using ::testing::ElementsAre;

// Without children the body gets a collider of its own. With children the colliders are theirs,
// while Health stays on the parent, so a strike has to find its way from a child to the parent.
Json standing(const std::string& name, const std::string& tag, Json position, Json children = Json::array()) {
    Json components = {{{"type", "Health"}, {"maxHealth", 100}}};
    if (children.empty()) components.push_back({{"type", "BoxCollider"}, {"size", {0.5, 2, 0.5}}});
    return {{"name", name},
            {"tag", tag},
            {"transform", {{"position", position}}},
            {"components", components},
            {"children", children}};
}

// A standing hero holds a blade in front of him; two enemies and an ally stand in its reach, one enemy
// far off. The second enemy's body is two colliders.
class HitBoxTest : public CombatTest {
protected:
    void SetUp() override {
        Json body = {{"components", {{{"type", "BoxCollider"}, {"size", {0.3, 1, 0.3}}}}}};
        // The two halves are 1 high and centred at y = 0.5 and -0.5, so both lie within the
        // blade's height.
        Json upper = body, lower = body;
        upper["name"] = "Upper";
        upper["transform"] = {{"position", {0, 0.5, 0}}};
        lower["name"] = "Lower";
        lower["transform"] = {{"position", {0, -0.5, 0}}};
        // The blade is centred at (0, 0, 1) with size 2, so it covers x and y from -1 to 1 and z
        // from 0 to 2. Soldier, Captain and Friend stand inside it, and Far at x = 10 does not.
        // Friend is spared by his tag alone.
        load(Json::array(
            {{{"name", "Hero"},
              {"components", {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}}},
              {"children",
               {{{"name", "Blade"},
                 {"transform", {{"position", {0, 0, 1}}}},
                 {"components",
                  {{{"type", "HitBox"}, {"size", {2, 2, 2}}, {"damage", 25}, {"targetTag", "Enemy"}}}}}}}},
             standing("Soldier", "Enemy", {0, 0, 1}),
             standing("Captain", "Enemy", {0.6, 0, 1.2}, {upper, lower}),
             standing("Friend", "Player", {-0.6, 0, 1}),
             standing("Far", "Enemy", {10, 0, 0})}));
        blade().onStrike.addListener([this](const Value& v) {
            struck.push_back(std::to_string(world.time().frameCount) + " " + asObject(v)->name());
        });
    }
    HitBox& blade() { return component<HitBox>("Blade"); }
    float health(const std::string& name) { return component<Health>(name).currentHealth; }
    // The order is fixed: Soldier, Captain, Friend, Far.
    std::vector<float> healths() {
        return {health("Soldier"), health("Captain"), health("Friend"), health("Far")};
    }

    std::vector<std::string> struck;
};

TEST_F(HitBoxTest, StrikesEachTouchedEnemyOncePerSwitchOn) {
    steps(3);
    // Three steps, yet strikes only in frame 1. Captain loses 25 once, although two of his
    // colliders are touched.
    EXPECT_THAT(struck, ElementsAre("1 Soldier", "1 Captain"));
    EXPECT_THAT(healths(), ElementsAre(75, 75, 100, 100));

    // Swung away and back while on: the same swing does not strike twice.
    blade().transform().setLocalPosition({0, 0, 20});
    steps(2);
    blade().transform().setLocalPosition({0, 0, 1});
    steps(2);
    EXPECT_THAT(healths(), ElementsAre(75, 75, 100, 100));

    // Being switched off and on is what allows a new strike; leaving the box and coming back, as
    // above, does not.
    blade().switchOff();
    steps(2);
    EXPECT_FALSE(blade().isOn());
    blade().switchOn();
    steps(1);
    EXPECT_THAT(healths(), ElementsAre(50, 50, 100, 100));

    // Off and on within one frame, as a box collider's enabled flag switched by a fighter.
    Collider& asCollider = *object("Blade").getComponent<BoxCollider>();
    // The Blade's only component is its HitBox, so this lookup returns the hit box as a
    // BoxCollider. No step runs between the two calls, and the box must still re-arm.
    asCollider.setEnabled(false);
    asCollider.setEnabled(true);
    steps(1);
    // Steps so far are 3 + 2 + 2 + 2 = 9, so the first switch-on strikes in frame 10 and the quick
    // off and on in frame 11. Health falls 75, 50, 25.
    EXPECT_THAT(struck, ElementsAre("1 Soldier", "1 Captain", "10 Soldier", "10 Captain", "11 Soldier",
                                    "11 Captain"));
    EXPECT_THAT(healths(), ElementsAre(25, 25, 100, 100));
}

TEST_F(HitBoxTest, SwitchingOnABoxThatIsOnStrikesWhatStandsInItAgain) {
    steps(3);
    ASSERT_THAT(struck, ElementsAre("1 Soldier", "1 Captain"));
    // After three steps the next strike falls in frame 4. The second call adds no second strike,
    // and frame 5 adds none either, so health is 100 - 2 * 25 = 50.
    blade().switchOn();
    blade().switchOn();
    steps(2);
    EXPECT_THAT(struck, ElementsAre("1 Soldier", "1 Captain", "4 Soldier", "4 Captain"))
        << "twice in one frame re-arms once";
    EXPECT_THAT(healths(), ElementsAre(50, 50, 100, 100));
    EXPECT_TRUE(blade().isOn());
}

TEST_F(HitBoxTest, OffBoxStrikesNothingAndInactiveWeaponStrikesOnReturn) {
    HitBox& box = blade();
    GameObject& hero = object("Hero");
    box.switchOff();
    steps(3);
    EXPECT_TRUE(struck.empty());
    hero.setActive(false);
    // Switched on while its parent is inactive, the box strikes nothing in frames 4 and 5 but
    // stays armed. The strike comes in the first active frame, 3 + 2 + 1 = 6.
    box.switchOn();
    steps(2);
    EXPECT_TRUE(struck.empty());
    hero.setActive(true);
    steps(1);
    EXPECT_THAT(struck, ElementsAre("6 Soldier", "6 Captain"));
}

} // namespace
} // namespace steppe::testing
