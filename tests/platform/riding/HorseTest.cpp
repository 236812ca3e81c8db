/*
 * Runs a horse, its rider and a pond in a real World, built afresh for each test from an inline
 * scene document, and checks the outcome through positions, component state and recorded events.
 * Tests feed input through the Input service or call components directly, then advance fixed
 * frames and compare with distances worked out from speed and frame count. Input set before a step
 * stays the test's job to clear: an axis left at 1 goes on driving the horse in later steps.
 * Objects are found by name, so the names in the document and in the helpers must agree.
 */
#include "platform/combatkit/ItemManager.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/riding/HorseBow.h"
#include "platform/riding/HorseController.h"
#include "platform/riding/HorseSwimming.h"
#include "platform/riding/Rider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace steppe::testing {
namespace {

using ::testing::ElementsAre;

// A fixed frame turns step counts into exact times: 30 steps are half a second and 60 are one
// second, which the expected distances below rely on.
constexpr double kFrame = 1.0 / 60.0;

WorldOptions fixtureContent() {
    WorldOptions o;
    // The macro is joined to the path at compile time, so it has to be a string literal.
    o.contentDir = STEPPE_SOURCE_DIR "/tests/platform/riding/content";
    return o;
}

// A horse facing +z with a saddle on its back and a bow, the hero standing beside it, a pond further on.
class HorseTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.scenes().loadDocument(
            {{"objects",
              {{{"id", "horse"},
                {"name", "Horse"},
                {"transform", {{"position", {0, 0, 0}}}},
                {"components",
                 {{{"type", "HorseController"},
                   {"saddle", {{"ref", "saddle"}}},
                   {"speed", 6},
                   {"turnSpeed", 90}},
                  {{"type", "HorseBow"}, {"arrow", {{"template", "arrow"}}}, {"muzzle", {{"ref", "saddle"}}}},
                  {{"type", "HorseSwimming"}}}},
                {"children",
                 {{{"id", "saddle"}, {"name", "Saddle"}, {"transform", {{"position", {0, 1.5, 0}}}}}}}},
               {{"name", "Karakter"},
                {"tag", "Player"},
                {"transform", {{"position", {2, 1, 0}}}},
                {"components",
                 {{{"type", "CharacterController"}},
                  {{"type", "ItemManager"}, {"startItems", {23, 0, 21}}},
                  {{"type", "Rider"}}}}},
               {{"name", "Pond"},
                {"tag", "Water"},
                {"transform", {{"position", {0, -1, 40}}}},
                {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {20, 4, 20}}}}}}}}},
            "riding.json");
        // The listeners can be added only after the document is loaded, since horse() looks the
        // object up in the scene. Each event carries the rider as its value, and its name goes
        // into the log.
        horse().onMount.addListener(
            [this](const Value& v) { events.push_back("mount " + asObject(v)->name()); });
        horse().onDismount.addListener(
            [this](const Value& v) { events.push_back("dismount " + asObject(v)->name()); });
        steps(1);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world.step(kFrame);
    }
    // Looked up on each call and dereferenced unchecked, so a renamed object crashes the test
    // instead of failing an expectation.
    HorseController& horse() { return *world.find("Horse")->getComponent<HorseController>(); }
    GameObject& hero() { return *world.find("Karakter"); }
    Input& input() { return world.service<Input>(); }

    World world{fixtureContent()};
    std::vector<std::string> events;
};

TEST_F(HorseTest, MountSeatsTheHeroOnTheSaddleAndDismountSetsHimDown) {
    GameObject& rider = hero();
    ASSERT_TRUE(horse().mount(rider));
    EXPECT_EQ(rider.transform().parent(), world.find("Saddle"));
    // The position is in world space: the saddle sits 1.5 above a horse at the origin, and the
    // rider takes that spot exactly.
    EXPECT_EQ(rider.transform().position(), Vec3(0, 1.5f, 0));
    EXPECT_FALSE(rider.getComponent<CharacterController>()->enabled());
    EXPECT_TRUE(rider.getComponent<Rider>()->isRiding());
    EXPECT_FALSE(horse().mount(rider)); // one rider at a time

    steps(1);
    horse().dismount();
    EXPECT_EQ(rider.transform().parent(), nullptr);
    // He comes down 1.5 to the horse's left at its own height, not back at (2, 1, 0) where he
    // stood before mounting.
    EXPECT_EQ(rider.transform().position(), Vec3(-1.5f, 0, 0));
    EXPECT_TRUE(rider.getComponent<CharacterController>()->enabled());
    EXPECT_FALSE(rider.getComponent<Rider>()->isRiding());
    // The refused second mount must leave no trace, so the log holds a single mount.
    EXPECT_THAT(events, ElementsAre("mount Karakter", "dismount Karakter"));
}

TEST_F(HorseTest, AxesWalkAndTurnTheHorseOnlyWhileRidden) {
    // The axis stays at 1 after this check, so the same input that did nothing without a rider
    // moves the horse as soon as one is mounted.
    input().setAxis("Vertical", 1);
    steps(30);
    EXPECT_EQ(world.find("Horse")->transform().position(), Vec3::zero());

    const MethodInfo* mountPlayer = horse().typeInfo().method("MountPlayer");
    ASSERT_NE(mountPlayer, nullptr);
    // Called by name with no arguments, so the horse has to find its rider itself. The hero's
    // position further down shows that it did.
    callMethod(horse(), *mountPlayer, {});
    steps(30); // half a second at 6 units a second
    Transform& body = world.find("Horse")->transform();
    EXPECT_NEAR(body.position().z, 3.0f, 1e-3f);
    EXPECT_NEAR(hero().transform().position().z, 3.0f, 1e-3f); // the rider goes with it

    // Forward input is cleared first so that the horse turns on the spot: 60 frames at 90 degrees
    // a second make 90 degrees, and z stays at 3.
    input().setAxis("Vertical", 0);
    input().setAxis("Horizontal", 1);
    steps(60); // a quarter turn to the right
    EXPECT_NEAR(body.forward().x, 1.0f, 1e-3f);
    EXPECT_NEAR(body.position().z, 3.0f, 1e-3f);

    input().setAxis("Horizontal", 0);
    input().setAxis("Vertical", -1);
    // Ten frames at 6 units a second are 1 unit. The horse now faces +x, so going backwards takes
    // x from 0 to -1.
    steps(10);
    EXPECT_NEAR(body.position().x, -1.0f, 1e-3f); // backing away from where it faces
}

TEST_F(HorseTest, ShotCopiesTheArrowTemplateAndRunsTheShotList) {
    std::vector<GameObject*> shots;
    auto& bow = *world.find("Horse")->getComponent<HorseBow>();
    bow.onShot.addListener([&](const Value& v) { shots.push_back(asObject(v).get()); });
    horse().mount(hero());
    input().pressVirtualButton("LT");
    // Aiming gets a frame of its own so that it can be checked before RB fires.
    steps(1);
    EXPECT_TRUE(bow.isAiming());
    input().pressVirtualButton("RB");
    steps(1);

    ASSERT_EQ(shots.size(), 1u);
    GameObject& arrow = *shots[0];
    EXPECT_FALSE(arrow.isTemplate());
    EXPECT_TRUE(arrow.activeInHierarchy());
    EXPECT_EQ(arrow.name(), "Arrow");
    EXPECT_EQ(arrow.tag(), "Arrow");
    EXPECT_EQ(arrow.transform().position(), Vec3(0, 1.5f, 0));
    // All the speed lies along +z, the way the horse faces, with nothing sideways or downwards
    // yet.
    EXPECT_EQ(arrow.getComponent<Rigidbody>()->velocity, Vec3(0, 0, 23.5f));
    EXPECT_EQ(world.findAllWithTag("Arrow").size(), 1u);

    // The plain pointer in shots cannot tell when the arrow is destroyed. The Ref turns false, so
    // it is what the last check asks.
    Ref<GameObject> flying(arrow);
    // One second at 23.5 units a second is about 23.5 units, so 20 leaves some slack. With the 130
    // frames after it the arrow has flown 190 frames, a little over 3.1 seconds.
    steps(60);
    EXPECT_GT(flying->transform().position().z, 20.0f);
    steps(130); // gone three seconds after the shot
    EXPECT_FALSE(flying);
}

TEST_F(HorseTest, RiderEquipsCarriedItemsThroughTheItemManager) {
    Rider& rider = *hero().getComponent<Rider>();
    ItemManager& items = *hero().getComponent<ItemManager>();
    horse().mount(hero());
    EXPECT_TRUE(rider.equipItem(0));
    // The argument is a slot and the result an item, so this says that slot 0 holds item 0. Item
    // 23 then replaces it in the same slot, and the refused item 21 leaves 23 there.
    EXPECT_EQ(items.equipped(0), 0);
    EXPECT_TRUE(rider.equipItem(23));
    EXPECT_EQ(items.equipped(0), 23);
    EXPECT_FALSE(rider.equipItem(21)); // arrows are not held in a hand
    EXPECT_EQ(items.equipped(0), 23);
}

TEST_F(HorseTest, HorseSwimsInThePondAndStopsOnTheFarBank) {
    auto& swimming = *world.find("Horse")->getComponent<HorseSwimming>();
    std::vector<std::string> swims;
    swimming.onSwimStart.addListener([&](const Value&) { swims.push_back("start"); });
    swimming.onSwimStop.addListener([&](const Value&) { swims.push_back("stop"); });
    GameObject& body = *world.find("Horse");
    // A body the pond's trigger can see.
    body.addComponent<BoxCollider>().size = {1, 2, 2};
    // Kinematic, so the physics does not push or drop the horse and it stays where the test puts
    // it.
    body.addComponent<Rigidbody>().isKinematic = true;
    horse().mount(hero());
    // The pond reaches from z 30 to 50 and up to y 1, so z 40 is in the middle of it and z 60 is
    // well past the far edge. Frames must run between the two moves, or the trigger would never
    // see the horse inside.
    body.transform().setPosition({0, 0, 40});
    steps(2);
    EXPECT_TRUE(swimming.isSwimming());
    body.transform().setPosition({0, 0, 60});
    steps(2);
    EXPECT_THAT(swims, ElementsAre("start", "stop"));
}

} // namespace
} // namespace steppe::testing
