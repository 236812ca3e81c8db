/*
 * Feeds touch sequences to a hero with a RotatePlayer and checks how far he has turned. The scene
 * puts him in the middle of the view with a rock beside him, so a swipe can begin on him, on
 * something else or on nothing. Each touch step gets its own frame, and only the final yaw is
 * compared, apart from a second test that follows the rotatable flag and the log.
 */
#include "CombatFixture.h"

#include "combat/RotatePlayer.h"
#include "platform/input/Input.h"

#include <gmock/gmock.h>

namespace steppe::test {
namespace {

// The camera looks along +z at the hero in the middle of the screen; a rock stands to his right.
Json scene() {
    return {{"objects",
             {{{"name", "Main Camera"},
               {"tag", "MainCamera"},
               {"transform", {{"position", {0, 0, -10}}}},
               {"components", {{{"type", "Camera"}}}}},
              {{"name", "Karakter"},
               {"tag", "Player"},
               {"components", {{{"type", "CharacterController"}}, {{"type", "RotatePlayer"}}}}},
              {{"name", "Kaya"},
               {"transform", {{"position", {3, 0, 0}}}},
               {"components", {{{"type", "BoxCollider"}}}}}}}};
}

// The middle of a 1280 × 720 screen, where the camera's line of sight meets the hero. A different
// screen size or camera place would need new points.
const Vec2 kOnHero{640, 360};
const Vec2 kOnRock{830, 360};
const Vec2 kOnNothing{100, 100};

struct Step {
    TouchPhase phase;
    Vec2 at;
};

struct SwipeCase {
    const char* what;
    std::vector<Step> steps;
    float yaw; // degrees about the vertical at the end
};

// The arguments are x and then z, so facing +z gives 0 and a turn towards +x is positive.
float yawOf(const Transform& t) {
    Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * kRadToDeg;
}

TEST(RotatePlayer, TurnsOnlyForASwipeBegunOnTheHero) {
    using P = TouchPhase;
    // One pixel sideways is one degree the other way, and vertical movement is ignored: steps of
    // 30 and 10 add up to 40 and give -40. In the last case -20 gives 20, and the later 90 add
    // nothing because that swipe began off him.
    std::vector<SwipeCase> cases = {
        {"begun on the hero: turns by minus the movement",
         {{P::Began, kOnHero},
          {P::Moved, kOnHero + Vec2{30, 5}},
          {P::Moved, kOnHero + Vec2{40, 0}},
          {P::Ended, kOnHero + Vec2{40, 0}}},
         -40},
        {"begun off everything, passing over the hero",
         {{P::Began, kOnNothing},
          {P::Moved, kOnHero},
          {P::Moved, kOnHero + Vec2{50, 0}},
          {P::Ended, kOnHero}},
         0},
        {"begun on a rock", {{P::Began, kOnRock}, {P::Moved, kOnRock + Vec2{-60, 0}}}, 0},
        {"a stationary finger turns nothing",
         {{P::Began, kOnHero}, {P::Stationary, kOnHero + Vec2{30, 0}}},
         0},
        {"a cancelled swipe on the hero, then one begun off him",
         {{P::Began, kOnHero},
          {P::Moved, kOnHero + Vec2{-20, 0}},
          {P::Canceled, kOnHero + Vec2{-20, 0}},
          {P::Began, kOnNothing},
          {P::Moved, kOnNothing + Vec2{90, 0}}},
         20},
    };
    for (const SwipeCase& c : cases) {
        CombatWorld w;
        w.load(scene());
        w.frames(1);
        Input& input = w.world.service<Input>();
        for (const Step& step : c.steps) {
            // Without a frame after each event, a later phase could replace one that was not yet
            // handled.
            input.touch(0, step.phase, step.at);
            w.frames(1);
        }
        EXPECT_NEAR(yawOf(w.object("Karakter").transform()), c.yaw, 1e-3) << c.what;
    }
}

TEST(RotatePlayer, TheEndOfATouchIsLoggedAndEndsTheTurn) {
    CombatWorld w;
    w.load(scene());
    w.frames(1);
    Input& input = w.world.service<Input>();
    input.touch(0, TouchPhase::Began, kOnHero);
    w.frames(1);
    EXPECT_TRUE(w.component<RotatePlayer>("Karakter").rotatable);
    input.touch(0, TouchPhase::Ended, kOnHero);
    w.frames(1);
    EXPECT_FALSE(w.component<RotatePlayer>("Karakter").rotatable);
    EXPECT_THAT(w.logs, ::testing::Contains("Touch Phase Ended."));
}

} // namespace
} // namespace steppe::test
