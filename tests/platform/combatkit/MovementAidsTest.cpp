/*
 * Runs swimming, footsteps and bow control in small scenes written as JSON, stepping the world
 * frame by frame and checking what comes out. Each test loads its scene, changes the hero's
 * position or the virtual buttons, and then steps, because the components react only when a frame
 * runs. Results are read from event listeners, from the component's own state and, for footsteps,
 * from the sound lines of the trace. Expected values depend on exact frame counts, so adding a
 * step to the set-up shifts them.
 */
#include "platform/combatkit/BowController.h"
#include "platform/combatkit/Footsteps.h"
#include "platform/combatkit/ItemManager.h"
#include "platform/combatkit/SwimmingAction.h"
#include "platform/input/Input.h"
#include "tests/platform/combatkit/CombatFixture.h"

#include <gmock/gmock.h>

namespace steppe::testing {
namespace {

using ::testing::ElementsAre;

// A pool whose surface is at height 0, and the hero on dry land beside it.
class SwimmingTest : public CombatTest {
protected:
    // The water box is 4 high around height -2, so it reaches from -4 to 0, and from -5 to 5 along
    // x. The hero starts at x 20, well outside it. The two steps at the end use up frames 1 and 2,
    // so the first move of a test is seen in frame 3.
    void SetUp() override {
        load(Json::array(
            {{{"name", "Water"},
              {"tag", "Water"},
              {"transform", {{"position", {0, -2, 0}}}},
              {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {10, 4, 10}}}}}},
             {{"name", "Karakter"},
              {"transform", {{"position", {20, 1, 0}}}},
              {"components",
               {{{"type", "CharacterController"}},
                {{"type", "SwimmingAction"}, {"ignoredLayer", "Water"}, {"headHeight", 1.6}}}}}}));
        auto& swim = component<SwimmingAction>("Karakter");
        // Each listener stores the frame number with the event name, so a late or repeated event
        // fails as clearly as a missing one. The pointer is kept, which is fine for the string
        // literals passed here.
        auto note = [this](const char* what) {
            return [this, what](const Value&) {
                events.push_back(std::to_string(world.time().frameCount) + " " + what);
            };
        };
        swim.onEnterWater.addListener(note("enter"));
        swim.onLeaveWater.addListener(note("leave"));
        swim.onUnderWater.addListener(note("under"));
        swim.onSurface.addListener(note("surface"));
        steps(2);
    }
    void moveTo(Vec3 p, int frames) {
        object("Karakter").transform().setPosition(p);
        steps(frames);
    }
    std::vector<std::string> events;
};

// Each move lasts two frames, so the moves take effect in frames 3, 5, 7 and 9, and the second
// frame of each shows that nothing is raised twice. At height 0 the head is at 1.6, above the
// surface; at height -2 it is at -0.4, below it.
TEST_F(SwimmingTest, EntersDivesSurfacesAndLeaves) {
    moveTo({0, 0, 0}, 2);
    EXPECT_TRUE(component<SwimmingAction>("Karakter").isSwimming());
    moveTo({0, -2, 0}, 2);
    moveTo({0, 0, 0}, 2);
    moveTo({20, 1, 0}, 2);
    EXPECT_FALSE(component<SwimmingAction>("Karakter").isSwimming());
    EXPECT_THAT(events, ElementsAre("3 enter", "5 under", "7 surface", "9 leave"));
}

TEST_F(SwimmingTest, WaterMovedToTheIgnoredLayerEndsTheSwim) {
    // Going straight to the bottom raises both events in one frame, entering first.
    moveTo({0, -2, 0}, 2);
    object("Water").setLayer("Water");
    steps(1);
    // Not swimming any more, so the dive ends with the swim and raises nothing else.
    EXPECT_THAT(events, ElementsAre("3 enter", "3 under", "5 leave"));
}

TEST_F(CombatTest, FootstepsFallAtIntervalsWhileWalkingAndNotWhenMuted) {
    load(Json::array({{{"name", "Karakter"},
                       {"components",
                        {{{"type", "AudioSource"}, {"playOnAwake", false}},
                         {{"type", "Footsteps"},
                          {"audio", {{"ref", "hero"}}},
                          {"clips", {"StepA", "StepB"}},
                          {"interval", 0.25}}}},
                       {"id", "hero"}}}));
    auto& hero = object("Karakter");
    // Moves the hero before each single step, so every frame sees its own displacement. A distance
    // of zero still lets time pass, which tests standing still.
    auto walk = [&](int frames, float perFrame) {
        for (int i = 0; i < frames; ++i) {
            hero.transform().translate({0, 0, perFrame});
            steps(1);
        }
    };
    steps(1);
    walk(70, 0.05f); // 3 units a second, about 4.7 intervals
    walk(30, 0.0f);  // standing
    // The 40 muted frames cover about 0.67 seconds, more than two intervals, so a step that
    // ignored the mute would add a clip to the list.
    component<Footsteps>("Karakter").setMuted(true);
    walk(40, 0.05f);
    std::vector<std::string> clips;
    for (const Json& line : lines("sound"))
        clips.push_back(line["clip"]);
    // The 4.7 intervals give four whole steps, and the two clips take turns. Standing for 0.5
    // seconds would add two more if time alone counted.
    EXPECT_THAT(clips, ElementsAre("StepA", "StepB", "StepA", "StepB"));
}

TEST_F(CombatTest, BowAimsWhileLeftTriggerIsHeldAndSpendsArrowsOnShots) {
    // The shot can start from whatever state is current. It lasts 0.5 seconds, so the state is
    // still there when it is checked two frames after the trigger.
    Json controller = {
        {"parameters", {{{"name", "Aim"}, {"type", "bool"}}, {{"name", "Shoot"}, {"type", "trigger"}}}},
        {"states", {{{"name", "Idle"}, {"length", 1}}, {{"name", "Shot"}, {"length", 0.5}}}},
        {"transitions", {{{"from", "*"}, {"to", "Shot"}, {"conditions", {{{"trigger", "Shoot"}}}}}}}};
    load(Json::array({{{"id", "hero"},
                       {"name", "Karakter"},
                       {"components",
                        {{{"type", "Animator"}, {"controller", controller}},
                         {{"type", "ItemManager"}, {"startItems", {21}}},
                         {{"type", "BowController"},
                          {"animator", {{"ref", "hero"}}},
                          {"arrowItem", 21},
                          {"shotInterval", 0.1}}}}}}));
    auto& bow = component<BowController>("Karakter");
    auto& animator = component<Animator>("Karakter");
    int shots = 0;
    bow.onShoot.addListener([&](const Value&) { ++shots; });
    Input& input = world.service<Input>();
    steps(1);

    input.pressVirtualButton("RB"); // not aiming: no shot
    steps(1);
    // Let go before aiming starts, so the next check sees aiming alone and not a shoot button that
    // is still held.
    input.releaseVirtualButton("RB");
    input.pressVirtualButton("LT");
    steps(1);
    EXPECT_TRUE(bow.isAiming());
    EXPECT_TRUE(animator.getBool("Aim"));
    EXPECT_EQ(shots, 0);

    input.pressVirtualButton("RT");
    steps(2);
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(animator.currentStateName(), "Shot");
    input.releaseVirtualButton("RT");
    // Ten frames are longer than the shot interval of 0.1 seconds, which is six frames. The next
    // press can therefore fail only for want of an arrow, not because it comes too soon.
    steps(10);
    input.pressVirtualButton("RB"); // the one arrow is spent
    steps(1);
    EXPECT_EQ(shots, 1);

    input.releaseVirtualButton("LT");
    steps(1);
    EXPECT_FALSE(bow.isAiming());
    EXPECT_FALSE(animator.getBool("Aim"));
}

} // namespace
} // namespace steppe::testing
