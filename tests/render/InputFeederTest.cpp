/*
 * Plays hand-made window events (keys, gamepad, mouse and fingers) into an InputFeeder and checks
 * what the game then reads from the world's Input service. Events go in as a batch through
 * frame(), the Input is read once the batch is closed, and step() then runs the world's frame.
 * One-frame states such as getKeyDown and focusLost end with that step, so the tests read them
 * before it.
 */
#include "render/InputFeeder.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace steppe;

namespace {

// Members are built in the order written: the feeder needs the Input, and the Input belongs to the
// world, so world must stay first.
struct Fed : ::testing::Test {
    World world;
    Input& input = world.service<Input>();
    InputFeeder feed{input};

    // One frame of window events, then the world's frame.
    template <class Events>
    void frame(Events&& events) {
        feed.beginFrame();
        events();
        feed.endFrame();
    }
    void step() { world.step(1.0 / 60); }
};

} // namespace

TEST_F(Fed, KeysDriveTheAxes) {
    struct Case {
        std::vector<const char*> held;
        float horizontal, vertical;
    };
    // Opposite keys cancel: down and w give -1 + 1 = 0. The axes are independent, so d and w
    // together give (1, 1), not a diagonal scaled to length one.
    const Case cases[] = {
        {{"w"}, 0, 1},     {{"up"}, 0, 1},     {{"s"}, 0, -1},     {{"down", "w"}, 0, 0},      {{"a"}, -1, 0},
        {{"right"}, 1, 0}, {{"a", "d"}, 0, 0}, {{"d", "w"}, 1, 1}, {{"left", "down"}, -1, -1}, {{}, 0, 0},
    };
    for (const Case& c : cases) {
        frame([&] {
            for (const char* k : c.held)
                feed.key(k, true);
        });
        EXPECT_EQ(input.getAxis("Horizontal"), c.horizontal) << c.held.size();
        EXPECT_EQ(input.getAxis("Vertical"), c.vertical) << c.held.size();
        // The rows share one feeder, so the keys are let go again; a key left held would leak into
        // the next row.
        frame([&] {
            for (const char* k : c.held)
                feed.key(k, false);
        });
        EXPECT_EQ(input.getAxis("Horizontal"), 0);
        EXPECT_EQ(input.getAxis("Vertical"), 0);
    }
}

// What space stands for ("Jump") is the bindings' to say; the feeder gives the key alone.
TEST_F(Fed, KeysAreFedByTheirOwnNamesAndRepeatsDoNotPressAgain) {
    frame([&] { feed.key("space", true); });
    EXPECT_TRUE(input.getKeyDown("space"));
    EXPECT_FALSE(input.getButton("Jump"));
    step();
    frame([&] { feed.key("space", true); }); // the keyboard's auto-repeat
    // The step has ended the first press, so a true here could only come from the repeat.
    EXPECT_FALSE(input.getKeyDown("space"));
    EXPECT_TRUE(input.getKey("space"));
    step();
    frame([&] {
        feed.key("space", false);
        feed.key("left shift", true);
        feed.key("e", true);
    });
    EXPECT_TRUE(input.getKeyUp("space"));
    EXPECT_TRUE(input.getKey("left shift"));
    EXPECT_TRUE(input.getKeyDown("e"));
}

TEST_F(Fed, LosingTheFocusLetsGoOfTheKeysAndIsFedOnce) {
    std::vector<Input::Feed::Kind> kinds;
    input.setFeedListener([&](const Input::Feed& f) { kinds.push_back(f.kind); });
    frame([&] { feed.key("w", true); });
    step();
    // No key-up is sent for w: its release has to come from the loss of focus, and the second loss
    // must add no second Focus feed.
    frame([&] {
        feed.focus(false);
        feed.focus(false);
    });
    EXPECT_FALSE(input.getKey("w"));
    EXPECT_TRUE(input.focusLost());
    EXPECT_FALSE(input.hasFocus());
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Input::Feed::Kind::Focus), 1);
    // focusLost is a one-frame signal and ends with the step, while hasFocus follows the last
    // focus event.
    step();
    EXPECT_FALSE(input.focusLost());
    frame([&] { feed.focus(true); });
    EXPECT_TRUE(input.hasFocus());
}

TEST_F(Fed, TriggersAreKeysPulledPastHalfWay) {
    // Press and release have different thresholds, so a trigger hovering near half way does not
    // flicker: 0.4 does not press and 0.8 does, but once pressed 0.3 still holds and 0.1 lets go.
    frame([&] { feed.gamepadTrigger(true, 0.4f); });
    EXPECT_FALSE(input.getKey("joystick right trigger"));
    frame([&] { feed.gamepadTrigger(true, 0.8f); });
    EXPECT_TRUE(input.getKeyDown("joystick right trigger"));
    step();
    frame([&] { feed.gamepadTrigger(true, 0.3f); }); // not yet let go
    EXPECT_TRUE(input.getKey("joystick right trigger"));
    frame([&] { feed.gamepadTrigger(true, 0.1f); });
    EXPECT_FALSE(input.getKey("joystick right trigger"));
    EXPECT_TRUE(InputFeeder::isKeyName("joystick left trigger"));
}

TEST_F(Fed, StickDrivesWhenNoKeyIsHeld) {
    frame([&] {
        feed.gamepadAxis(0, 0.6f);
        feed.gamepadAxis(1, 0.1f); // inside the dead zone
    });
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.6f);
    EXPECT_EQ(input.getAxis("Vertical"), 0);
    // The stick is still at 0.6; the key replaces it and is not added to it, or the result would
    // be -0.4.
    frame([&] { feed.key("a", true); });
    EXPECT_EQ(input.getAxis("Horizontal"), -1);
    frame([&] { feed.gamepadButton(5, true); });
    EXPECT_TRUE(input.getButtonDown("joystick button 5"));
}

TEST_F(Fed, OnlyADragOffTheWidgetsLooksAround) {
    // A widget covers the left half of the screen.
    feed.setWidgetTest([](Vec2 p) { return p.x < 100; });
    struct Case {
        const char* what;
        int button; // -1: no button held
        Vec2 pressedAt;
        float lookX;
    };
    // The two motions add up to 5 + 15 = 20 pixels in x and 0 + 2 in y, at a tenth per pixel: 2.0
    // and 0.2.
    const Case cases[] = {
        {"plain motion", -1, {0, 0}, 0},
        {"right button held on free screen", 1, {150, 100}, 2.0f},
        {"left button held on free screen", 0, {150, 100}, 2.0f},
        {"a drag that began on a widget", 0, {50, 100}, 0},
    };
    for (const Case& c : cases) {
        // The press decides, not where the motion passes: in the last row both moves are at x >=
        // 100, off the widget, and still turn nothing.
        if (c.button >= 0) frame([&] { feed.mouseButton(c.button, true, c.pressedAt); });
        frame([&] {
            feed.mouseMoved({100, 100}, {5, 0});
            feed.mouseMoved({115, 102}, {15, 2});
        });
        EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), c.lookX) << c.what;
        EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), c.lookX / 10) << c.what;
        step();
        // The motion is this frame's only.
        frame([] {});
        EXPECT_EQ(input.getAxis("Mouse X"), 0) << c.what;
        if (c.button >= 0) frame([&] { feed.mouseButton(c.button, false, {115, 102}); });
        step();
    }
}

TEST_F(Fed, AFingerOnFreeScreenLooksAndOneOnTheStickDoesNot) {
    feed.setWidgetTest([](Vec2 p) { return p.x < 100; });
    frame([&] {
        feed.finger(1, TouchPhase::Began, {50, 50});  // the stick
        feed.finger(2, TouchPhase::Began, {300, 50}); // free screen
    });
    step();
    // Finger 2 moves by (20, 10), giving 2.0 and 1.0. If finger 1's 40 pixels counted too, Mouse X
    // would read 6.0.
    frame([&] {
        feed.finger(1, TouchPhase::Moved, {90, 50});
        feed.finger(2, TouchPhase::Moved, {320, 60});
    });
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), 1.0f);
    step();
    frame([&] { feed.finger(1, TouchPhase::Moved, {20, 50}); });
    EXPECT_EQ(input.getAxis("Mouse X"), 0);
}

TEST_F(Fed, FingersBecomeTouchesAndPointers) {
    // The fed ids are arbitrary; the game sees small ones given out in order of landing, here
    // 987654321 as 0 and later 555 as 1.
    frame([&] {
        feed.finger(987654321, TouchPhase::Began, {10, 20});
        feed.finger(42, TouchPhase::Moved, {0, 0}); // never came down: ignored
    });
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).fingerId, 0);
    ASSERT_EQ(input.pointerChanges().size(), 1u);
    EXPECT_EQ(input.pointerChanges()[0].phase, TouchPhase::Began);
    step();
    frame([&] {
        feed.finger(555, TouchPhase::Began, {50, 60});
        feed.finger(987654321, TouchPhase::Moved, {14, 23});
    });
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).deltaPosition, Vec2(4, 3));
    EXPECT_EQ(input.getTouch(1).fingerId, 1);
    step();
    frame([&] {
        feed.finger(987654321, TouchPhase::Ended, {14, 23});
        feed.finger(555, TouchPhase::Ended, {50, 60});
    });
    step();
    EXPECT_EQ(input.touchCount(), 0);
    // With every finger up, numbering starts again.
    frame([&] { feed.finger(7, TouchPhase::Began, {1, 1}); });
    EXPECT_EQ(input.getTouch(0).fingerId, 0);
}

TEST_F(Fed, LeftButtonIsTheMousePointer) {
    frame([&] { feed.mouseButton(0, true, {30, 40}); });
    ASSERT_EQ(input.pointerChanges().size(), 1u);
    EXPECT_EQ(input.pointerChanges()[0].pointerId, Input::kMousePointer);
    EXPECT_EQ(input.pointerChanges()[0].position, Vec2(30, 40));
    EXPECT_TRUE(input.getMouseButtonDown(0));
}

// A display frame late by several steps runs them all on one pump of events: the drag turns once.
TEST_F(Fed, ADragIsTakenByTheFirstStepOfADisplayFrameOnly) {
    frame([&] {
        feed.mouseButton(1, true, {150, 100});
        feed.mouseMoved({170, 100}, {20, 0});
    });
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 2.0f);
    step();
    // motionTaken clears the drag between two steps that share one batch; there is no new frame()
    // here to do it.
    feed.motionTaken();
    EXPECT_EQ(input.getAxis("Mouse X"), 0);
    step();
    EXPECT_EQ(input.getAxis("Mouse X"), 0);
}
