/*
 * Keys, touches, axes and virtual controls are fed to the input service and read back within the
 * frame and across its end. The world's step is what ends a frame: it clears the down and up
 * flags, settles touches and drops those that ended. A check therefore has to stand on the right
 * side of the step, and most tests here alternate feeding, reading and stepping.
 */
#include "platform/input/Input.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <functional>

namespace steppe::testing {

namespace {

constexpr double kFrame = 1.0 / 60.0;

class InputTest : public ::testing::Test {
protected:
    Input& input() { return world.service<Input>(); }
    // "held down up" flags of a key as the frame's behaviours would read them, then the frame ends.
    std::string keyThisFrame(const std::string& key) {
        // The flags are read before the step, because the step ends the frame they belong to.
        std::string s = std::string(input().getKey(key) ? "held" : "-") +
                        (input().getKeyDown(key) ? " down" : "") + (input().getKeyUp(key) ? " up" : "");
        world.step(kFrame);
        return s;
    }
    World world;
};

} // namespace

TEST_F(InputTest, KeysReportDownAndUpForOneFrame) {
    struct Case {
        std::string label;
        std::vector<std::function<void(Input&)>> feedPerFrame;
        std::vector<std::string> seen;
    };
    auto nothing = [](Input&) {};
    // Entry n of the feeds is applied in frame n, and entry n of seen is what that frame reads. A
    // tap gives "held down" at once and "- up" a frame later, although it was fed by one call.
    std::vector<Case> cases = {
        {"a tap is pressed this frame and released the next",
         {[](Input& i) { i.tapKey("Jump"); }, nothing, nothing},
         {"held down", "- up", "-"}},
        {"held until released",
         {[](Input& i) { i.pressKey("Jump"); }, nothing, [](Input& i) { i.releaseKey("Jump"); }, nothing},
         {"held down", "held", "- up", "-"}},
        {"pressing a held key again is no new press",
         {[](Input& i) { i.pressKey("Jump"); }, [](Input& i) { i.pressKey("Jump"); }},
         {"held down", "held"}},
        {"releasing a key never pressed reports nothing", {[](Input& i) { i.releaseKey("Jump"); }}, {"-"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        // An earlier case may leave the key held, as the one pressing it twice does. Releasing it
        // and stepping once clears both the held state and the up flag before the next case
        // begins.
        input().releaseKey("Jump");
        world.step(kFrame);
        std::vector<std::string> seen;
        for (auto& feed : c.feedPerFrame) {
            feed(input());
            seen.push_back(keyThisFrame("Jump"));
        }
        EXPECT_EQ(seen, c.seen);
    }
    // Buttons and keys share their names.
    input().pressKey("joystick button 5");
    EXPECT_TRUE(input().getButton("joystick button 5"));
}

TEST_F(InputTest, TouchesMoveRestAndEnd) {
    input().touch(0, TouchPhase::Began, {100, 200});
    // Touches are read by their place in the list, not by finger: finger 4 is at index 1.
    input().touch(4, TouchPhase::Began, {500, 50});
    ASSERT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input().getTouch(0).deltaPosition, Vec2::zero());
    world.step(kFrame);

    input().touch(0, TouchPhase::Moved, {110, 190});
    input().touch(0, TouchPhase::Moved, {125, 180}); // two moves in one frame add up
    EXPECT_EQ(input().getTouch(0).phase, TouchPhase::Moved);
    // The movement is measured from where the frame began: (125, 180) less (100, 200) is (25,
    // -20), not just the last move.
    EXPECT_EQ(input().getTouch(0).deltaPosition, (Vec2{25, -20}));
    EXPECT_EQ(input().getTouch(1).phase, TouchPhase::Stationary);
    world.step(kFrame);

    input().touch(4, TouchPhase::Ended, {500, 60});
    EXPECT_EQ(input().getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input().getTouch(0).deltaPosition, Vec2::zero());
    EXPECT_EQ(input().getTouch(1).phase, TouchPhase::Ended);
    // The lift itself carries movement, from y 50 to y 60, so the last stretch of a drag is not
    // lost.
    EXPECT_EQ(input().getTouch(1).deltaPosition, (Vec2{0, 10}));
    world.step(kFrame);
    // An ended touch stays readable until its frame is over and is gone in the next.
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().getTouch(0).fingerId, 0);

    // A finger that comes down and lifts within one frame is still seen for that frame.
    input().touch(7, TouchPhase::Began, {1, 1});
    input().touch(7, TouchPhase::Ended, {1, 1});
    EXPECT_EQ(input().getTouch(1).phase, TouchPhase::Ended);
    // The touch shows only its latest phase, but the list of pointer changes keeps both the press
    // and the lift.
    EXPECT_EQ(input().pointerChanges().size(), 2u);
    world.step(kFrame);
    EXPECT_EQ(input().touchCount(), 1);
    EXPECT_TRUE(input().pointerChanges().empty());
}

TEST_F(InputTest, AxesHoldTheirValueAndResetForTheRestOfTheFrame) {
    input().setAxis("Vertical", 1);
    input().pressKey("left shift");
    world.step(kFrame);
    EXPECT_EQ(input().getAxis("Vertical"), 1);
    // The reset hides held values only until the frame ends. After the next step they return
    // without being fed again.
    input().resetInputAxes();
    EXPECT_EQ(input().getAxis("Vertical"), 0);
    EXPECT_FALSE(input().getKey("left shift"));
    world.step(kFrame);
    // The devices still hold them.
    EXPECT_EQ(input().getAxis("Vertical"), 1);
    EXPECT_TRUE(input().getKey("left shift"));
    EXPECT_EQ(input().getAxis("Mouse X"), 0);
}

TEST_F(InputTest, VirtualControlsFallBackToTheEngineInput) {
    input().setAxis("Horizontal", -0.5f);
    EXPECT_EQ(input().virtualAxis("Horizontal"), -0.5f);
    // Once a virtual axis has a value of its own, that value wins over the engine axis of the same
    // name, which was read until then.
    input().setVirtualAxis("Horizontal", 0.25f);
    EXPECT_EQ(input().virtualAxis("Horizontal"), 0.25f);

    input().pressKey("Jump");
    // Nothing has pressed a virtual button called Jump, so the key of that name answers for it.
    EXPECT_TRUE(input().virtualButton("Jump"));
    input().pressVirtualButton("LT");
    EXPECT_TRUE(input().virtualButton("LT"));
    EXPECT_TRUE(input().virtualButtonDown("LT"));
    world.step(kFrame);
    EXPECT_FALSE(input().virtualButtonDown("LT"));
    input().releaseVirtualButton("LT");
    // Releasing a button that was never pressed must not report an up, in contrast to LT above it.
    input().releaseVirtualButton("RB"); // never pressed
    EXPECT_FALSE(input().virtualButton("LT"));
    EXPECT_TRUE(input().virtualButtonUp("LT"));
    EXPECT_FALSE(input().virtualButtonUp("RB"));
}

} // namespace steppe::testing

namespace steppe::testing {

// A key held for a binding reads as the key, beside the real one, and is never fed: a replay derives it
// again.
TEST_F(InputTest, BoundKeysReadAsTheKeyAndAreNeverFed) {
    int fed = 0;
    input().setFeedListener([&](const Input::Feed&) { ++fed; });
    input().holdBoundKey("Jump");
    EXPECT_EQ(keyThisFrame("Jump"), "held down");
    // The real key as well: one press and one release, as a player holding both sees.
    input().pressKey("Jump");
    EXPECT_EQ(keyThisFrame("Jump"), "held");
    // The key stays held while either holder remains. The up flag comes only when the second lets
    // go, in whichever order they do.
    input().releaseBoundKey("Jump");
    EXPECT_EQ(keyThisFrame("Jump"), "held");
    input().releaseKey("Jump");
    EXPECT_EQ(keyThisFrame("Jump"), "- up");
    EXPECT_EQ(keyThisFrame("Jump"), "-");
    // The count covers the one pressKey and the one releaseKey. Holding and releasing the bound
    // key added nothing to it.
    EXPECT_EQ(fed, 2);
}

} // namespace steppe::testing
