/*
 * Drives an on-screen joystick with simulated touches and checks where its knob goes, what offsets
 * it reports and which instance is registered. The Joystick world sets the screen size, loads a
 * canvas with one or more knobs and runs a frame, after which each touch is followed by a frame of
 * its own. The registered instance is shared by all worlds, so the second test also checks what is
 * left after a world ends.
 */
#include "CombatFixture.h"

#include "combat/JoystickMove.h"
#include "platform/engine/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <gmock/gmock.h>

#include <memory>

namespace steppe::test {
namespace {

Json knob(const std::string& name) {
    return {{"name", name},
            {"components",
             {{{"type", "RectTransform"}, {"sizeDelta", {80, 80}}},
              {{"type", "Image"}},
              {{"type", "JoystickMove"}, {"R", 90}}}}};
}

// The ring sits at (230, 200) of a 1280 × 720 layout, the knob at its centre.
Json hud(std::vector<Json> knobs) {
    return {{"objects",
             {{{"name", "HUD"},
               {"components", {{{"type", "Canvas"}, {"referenceResolution", {1280, 720}}}}},
               {"children",
                {{{"name", "AnalogHalka"},
                  {"components",
                   {{{"type", "RectTransform"},
                     {"anchorMin", {0, 0}},
                     {"anchorMax", {0, 0}},
                     {"anchoredPosition", {230, 200}},
                     {"sizeDelta", {180, 180}}}}},
                  {"children", knobs}}}}}}}};
}

class Joystick : public CombatWorld {
public:
    explicit Joystick(std::vector<Json> knobs = {knob("Analog")}) {
        // The size is set before the load, because the knob's rest position is measured in pixels
        // of this screen.
        world.service<Screen>().resize(1920, 1080);
        world.service<UiSystem>();
        load(hud(std::move(knobs)));
        frames(1);
    }
    JoystickMove& stick() { return component<JoystickMove>("HUD/AnalogHalka/Analog"); }
    Vec2 knobAt() { return object("HUD/AnalogHalka/Analog").getComponent<RectTransform>()->screenPosition(); }
    // One frame follows each event, so the joystick has handled it before the caller looks at the
    // knob.
    void touch(TouchPhase phase, Vec2 at) {
        world.service<Input>().touch(0, phase, at);
        frames(1);
    }
};

TEST(JoystickMove, FollowsTheFingerWithinItsCircleAndSpringsBack) {
    Joystick w;
    JoystickMove& stick = w.stick();
    EXPECT_EQ(JoystickMove::instance.get(), &stick);
    EXPECT_FLOAT_EQ(stick._r, 180) << "90 for a screen 960 wide, scaled to 1920";
    const Vec2 rest = stick.centerPos;
    // The 1280 wide layout is shown 1920 wide, a factor of 1.5: 230 becomes 345 and 200 becomes
    // 300.
    EXPECT_EQ(rest, (Vec2{345, 300})) << "the knob's place on the screen, in pixels";

    // Pressed on the knob, then 300 to the right of the rest position once moved by (-20, -20).
    w.touch(TouchPhase::Began, rest);
    w.touch(TouchPhase::Moved, rest + Vec2{320, 20});
    EXPECT_EQ(w.knobAt(), (rest + Vec2{180, 0})) << "held on the edge of its circle";
    EXPECT_FLOAT_EQ(stick.H(), 180);
    EXPECT_FLOAT_EQ(stick.V(), 0);

    // Within the circle the offsets are screen units, not normalised.
    w.touch(TouchPhase::Moved, rest + Vec2{80, -60});
    // The shift of (-20, -20) applies here as well: (80, -60) becomes (60, -80). That is 100 long,
    // inside the 180 limit, so it is not shortened.
    EXPECT_EQ(w.knobAt(), (rest + Vec2{60, -80}));
    EXPECT_FLOAT_EQ(stick.H(), 60);
    EXPECT_FLOAT_EQ(stick.V(), -80);

    w.touch(TouchPhase::Ended, rest + Vec2{80, -60});
    EXPECT_EQ(w.knobAt(), rest);
    EXPECT_FLOAT_EQ(stick.H(), 0);
    EXPECT_FLOAT_EQ(stick.V(), 0);
}

TEST(JoystickMove, ASecondJoystickRemovesItselfAndALaterWorldRegistersItsOwn) {
    {
        // The first knob keeps its place and the second one goes. The inner block ends this world
        // before the checks below.
        Joystick w({knob("Analog"), knob("Analog2")});
        EXPECT_THAT(w.destroyed, ::testing::ElementsAre("Analog2"));
        EXPECT_EQ(JoystickMove::instance.get(), &w.stick());
    }
    EXPECT_FALSE(JoystickMove::instance) << "a handle into a world that is gone would dangle";
    Joystick next;
    EXPECT_EQ(JoystickMove::instance.get(), &next.stick());
}

} // namespace
} // namespace steppe::test
