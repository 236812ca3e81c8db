#include "render/InputFeeder.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <vector>

using namespace steppe;

namespace {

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
        frame([&] {
            for (const char* k : c.held)
                feed.key(k, false);
        });
        EXPECT_EQ(input.getAxis("Horizontal"), 0);
        EXPECT_EQ(input.getAxis("Vertical"), 0);
    }
}

TEST_F(Fed, SpacePressesJumpAndRepeatsDoNotPressAgain) {
    frame([&] { feed.key("space", true); });
    EXPECT_TRUE(input.getButtonDown("Jump"));
    EXPECT_TRUE(input.getKey("space"));
    step();
    frame([&] { feed.key("space", true); }); // the keyboard's auto-repeat
    EXPECT_FALSE(input.getButtonDown("Jump"));
    EXPECT_TRUE(input.getButton("Jump"));
    step();
    frame([&] {
        feed.key("space", false);
        feed.key("left shift", true);
        feed.key("e", true);
    });
    EXPECT_TRUE(input.getButtonUp("Jump"));
    EXPECT_TRUE(input.getKey("left shift"));
    EXPECT_TRUE(input.getKeyDown("e"));
}

TEST_F(Fed, StickDrivesWhenNoKeyIsHeld) {
    frame([&] {
        feed.gamepadAxis(0, 0.6f);
        feed.gamepadAxis(1, 0.1f); // inside the dead zone
    });
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.6f);
    EXPECT_EQ(input.getAxis("Vertical"), 0);
    frame([&] { feed.key("a", true); });
    EXPECT_EQ(input.getAxis("Horizontal"), -1);
    frame([&] { feed.gamepadButton(5, true); });
    EXPECT_TRUE(input.getButtonDown("joystick button 5"));
}

// The bot and input scripts set the axes themselves; a window whose keys and stick rest must not zero them
// every display frame, or the bot never walks in the window. A key held and let go still wins and rests.
TEST_F(Fed, AxesAtRestLeaveAnotherFeedsValues) {
    input.setAxis("Vertical", 1);
    input.setAxis("Mouse X", 0.5f);
    frame([] {});
    EXPECT_EQ(input.getAxis("Vertical"), 1);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0.5f);
    frame([&] { feed.key("s", true); });
    EXPECT_EQ(input.getAxis("Vertical"), -1);
    frame([&] { feed.key("s", false); });
    EXPECT_EQ(input.getAxis("Vertical"), 0);
}

TEST_F(Fed, MouseMotionIsThisFramesOnly) {
    frame([&] {
        feed.mouseMoved({100, 100}, {5, 0});
        feed.mouseMoved({115, 102}, {15, 2});
    });
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), 0.2f);
    EXPECT_EQ(input.mousePosition(), Vec2(115, 102));
    step();
    frame([] {});
    EXPECT_EQ(input.getAxis("Mouse X"), 0);
}

TEST_F(Fed, FingersBecomeTouchesAndPointers) {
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
