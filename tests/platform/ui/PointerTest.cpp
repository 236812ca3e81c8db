/*
 * Feeds finger touches into Input, steps the world frame by frame and checks what drag handlers,
 * on-screen buttons, sliders and 3D objects make of them. Results come back in order through lists
 * kept by components in the scene: drag notes, button states per frame, or the calls of a
 * WidgetRecorder. A drag belongs to whatever the touch began on, so later movement outside that
 * object still reaches it. Positions are pixels on an 800 × 600 screen, where a default widget
 * covers (350, 250) to (450, 350).
 */
#include "platform/ui/DragEvents.h"
#include "platform/ui/DragHandler.h"
#include "platform/ui/DragTarget3D.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchButton.h"
#include "tests/platform/ui/UiFixture.h"

namespace steppe::testing {

namespace {

// Writes down every drag it is told about, as a joystick knob would follow them.
class DragNotes : public Component, public DragHandler {
public:
    std::vector<std::string> notes;
    void OnBeginDrag(const PointerEvent& e) override { note("begin", e); }
    void OnDrag(const PointerEvent& e) override { note("drag", e); }
    void OnEndDrag(const PointerEvent& e) override { note("end", e); }

private:
    // Json prints whole floats with a decimal, so a point at 430, 290 reads [430.0,290.0]; the
    // expected strings depend on that form.
    void note(const std::string& what, const PointerEvent& e) {
        notes.push_back(what + " " + Json({e.position.x, e.position.y}).dump() + " moved " +
                        Json({e.delta.x, e.delta.y}).dump());
    }
};

// What a behaviour reading the virtual "Jump" button sees in each frame's Update.
class JumpWatcher : public Component {
public:
    // One entry for each Update, "-" when no state is set, so the list also shows in which frame a
    // change was seen.
    std::vector<std::string> seen;
    void Update() override {
        Input& input = world().service<Input>();
        std::string s = input.virtualButton("Jump") ? "held" : "";
        if (input.virtualButtonDown("Jump")) s += " down";
        if (input.virtualButtonUp("Jump")) s += s.empty() ? "up" : " up";
        seen.push_back(s.empty() ? "-" : s);
    }
};

} // namespace
} // namespace steppe::testing

namespace steppe {
using testing::DragNotes;
using testing::JumpWatcher;
// Registered so that scene JSON can name these types in "type". The using-declarations above let
// the macro take the plain names the scenes use.
STEPPE_COMPONENT(DragNotes)
STEPPE_COMPONENT(JumpWatcher)
} // namespace steppe

namespace steppe::testing {

TEST_F(UiTest, ATouchThatBeganOnAButtonAndMovedReportsItsMovement) {
    load({canvas("Canvas", 0,
                 {widget("Analog", {{{"type", "Image"}}, {{"type", "Button"}}, {{"type", "DragNotes"}}})})});
    steps();
    auto& notes = object("Analog").getComponent<DragNotes>()->notes;

    input().touch(3, TouchPhase::Began, {400, 300});
    steps();
    input().touch(3, TouchPhase::Moved, {430, 290});
    // getTouch takes an index, not the finger's number, so finger 3 is touch 0. The movement can
    // be read before the next step and is gone after it.
    EXPECT_EQ(input().getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input().getTouch(0).deltaPosition, (Vec2{30, -10}));
    steps();
    EXPECT_EQ(input().getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input().getTouch(0).deltaPosition, Vec2::zero());
    // Dragged off the button, the finger still drives it.
    input().touch(3, TouchPhase::Moved, {600, 100});
    steps();
    input().touch(3, TouchPhase::Ended, {600, 100});
    steps();

    EXPECT_EQ(input().touchCount(), 0);
    // The first movement gives both a begin and a drag with the same delta, (430 - 400, 290 - 300)
    // = (30, -10). The release is at the last position, so its delta is zero.
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "begin [430.0,290.0] moved [30.0,-10.0]", "drag [430.0,290.0] moved [30.0,-10.0]",
                         "drag [600.0,100.0] moved [170.0,-190.0]", "end [600.0,100.0] moved [0.0,0.0]"}));
    EXPECT_TRUE(clicks().empty()); // released away from the button
}

TEST_F(UiTest, AnOnScreenButtonHoldsItsVirtualButtonWhilePressed) {
    load({{{"name", "Hero"}, {"components", {{{"type", "JumpWatcher"}}}}},
          canvas("Canvas", 0,
                 {widget("JumpButton",
                         {{{"type", "Image"}}, {{"type", "TouchButton"}, {"buttonName", "Jump"}}})})});
    steps();
    auto& seen = object("Hero").getComponent<JumpWatcher>()->seen;
    // Drops the entry from the step that started the scene.
    seen.clear();
    input().touch(0, TouchPhase::Began, {400, 300});
    steps(2);
    input().touch(0, TouchPhase::Ended, {400, 300});
    steps(2);
    // The press is already visible to the Update of the first step after it, and "down" and "up"
    // each last one frame.
    EXPECT_EQ(seen, (std::vector<std::string>{"held down", "held", "up", "-"}));

    // Hidden under the finger, it lets go.
    input().touch(0, TouchPhase::Began, {400, 300});
    steps();
    object("JumpButton").setActive(false);
    // No step comes in between: deactivating the button must release the virtual button at once.
    EXPECT_FALSE(input().virtualButton("Jump"));
}

TEST_F(UiTest, PointerAndDragActionsRunOnAnyWidget) {
    load({{{"id", "Listener"}, {"name", "Listener"}, {"components", {{{"type", "WidgetRecorder"}}}}},
          canvas("Canvas", 0,
                 {widget("Pad", {{{"type", "Image"}},
                                 {{"type", "PointerEvents"},
                                  {"onPointerDown", {action("Listener", "Poke")}},
                                  {"onPointerUp",
                                   {{{"target", "Listener"},
                                     {"component", "WidgetRecorder"},
                                     {"method", "Flag"},
                                     {"arg", false}}}}},
                                 {{"type", "DragEvents"}, {"onEndDrag", {action("Listener", "Got")}}}})})});
    steps();
    input().touch(0, TouchPhase::Began, {380, 280});
    steps();
    input().touch(0, TouchPhase::Moved, {390, 310});
    input().touch(0, TouchPhase::Ended, {395, 315});
    steps();
    // The movement and release arrive before the same step, yet the drag still begins and ends,
    // after the pointer-up action. The action for Got names no argument, so it receives 0.
    EXPECT_EQ(callsOf("Listener"), (std::vector<std::string>{"Poke", "Flag false", "Got 0.0"}));
    EXPECT_EQ(object("Pad").getComponent<DragEvents>()->position(), (Vec2{395, 315}));
}

TEST_F(UiTest, DraggingAlongASliderSetsItsValue) {
    load({{{"id", "Listener"}, {"name", "Listener"}, {"components", {{{"type", "WidgetRecorder"}}}}},
          canvas("Canvas", 0,
                 {{{"name", "Volume"},
                   {"components",
                    {{{"type", "RectTransform"}, {"sizeDelta", {200, 20}}},
                     {{"type", "Slider"},
                      {"maxValue", 10},
                      {"wholeNumbers", true},
                      {"onValueChanged", {action("Listener", "Got")}}}}}}})});
    steps();
    // The slider spans x 300 to 500, so 350 gives 0.25 × 10 = 2.5, which rounds to 3. At 900 the
    // value stops at the maximum.
    input().touch(0, TouchPhase::Began, {350, 300}); // a quarter along
    steps();
    input().touch(0, TouchPhase::Moved, {900, 300}); // past the end
    steps();
    EXPECT_EQ(callsOf("Listener"), (std::vector<std::string>{"Got 3.0", "Got 10.0"}));
}

TEST_F(UiTest, AWorldPickerHandsUncoveredDragsToA3DObject) {
    load({{{"name", "Turntable"}, {"components", {{{"type", "DragTarget3D"}}, {{"type", "DragNotes"}}}}},
          canvas("Canvas", 0, {widget("Hud", {{{"type", "Image"}}})})});
    steps();
    GameObject* table = &object("Turntable");
    // The picker answers for x below 200. Finger 0 later moves to 150, inside that range, but it
    // began on the HUD, so the notes come from finger 1 alone.
    ui().setWorldPicker([table](Vec2 p) { return p.x < 200 ? table : nullptr; });
    auto& notes = table->getComponent<DragNotes>()->notes;

    input().touch(0, TouchPhase::Began, {400, 300}); // on the HUD: the widget takes it
    input().touch(1, TouchPhase::Began, {100, 300});
    steps();
    input().touch(0, TouchPhase::Moved, {150, 300});
    input().touch(1, TouchPhase::Moved, {120, 300});
    input().touch(1, TouchPhase::Ended, {120, 300});
    steps();
    EXPECT_EQ(notes, (std::vector<std::string>{"begin [120.0,300.0] moved [20.0,0.0]",
                                               "drag [120.0,300.0] moved [20.0,0.0]",
                                               "end [120.0,300.0] moved [0.0,0.0]"}));
}

} // namespace steppe::testing
