#pragma once

#include "platform/engine/Math.h"
#include "platform/input/Touch.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace steppe {

class Input;

// Turns the window's keys, mouse, fingers and gamepad into the Input service's feed: WASD and the arrows
// drive "Horizontal" and "Vertical", a drag is "Mouse X" and "Mouse Y", the left button and fingers are
// pointers for the widgets, gamepad sticks and buttons their axes and "joystick button N". Names are the
// window's key names in lower case ("left shift", "e"); what a key stands for is the bindings' business.
//
// Only a drag looks around: the mouse moved with a button held, or a finger moved, where the press began
// on no widget. Reaching for a button, or steering with the on-screen stick, leaves the camera alone.
class InputFeeder {
public:
    explicit InputFeeder(Input& input) : input_(input) {}
    using WidgetTest = std::function<bool(Vec2)>;

    // Whether a press at a point lands on a widget; with none set, no press does.
    void setWidgetTest(WidgetTest test) { onWidget_ = std::move(test); }

    // A name this feeder presses: a window key's name in lower case ("w", "space", "f3", "left shift"),
    // "joystick button N" or a trigger; and "Jump", which scripts press for the bound keys.
    static bool isKeyName(std::string_view name);

    // Before the events of a frame: the mouse axes start again from no motion.
    void beginFrame();
    void key(std::string_view name, bool down);
    void mouseMoved(Vec2 position, Vec2 motion);
    void mouseButton(int button, bool down, Vec2 position);
    void finger(int64_t fingerId, TouchPhase phase, Vec2 position);
    // The window lost or gained the focus: a lost one lets go of every key and ends a drag, as the window
    // will not hear them come up.
    void focus(bool focused);
    // Stick axes -1..1, y up; axis 0 and 1 the left stick.
    void gamepadAxis(int axis, float value);
    void gamepadButton(int button, bool down);
    // A trigger 0..1, a key while pulled: "joystick left trigger", "joystick right trigger".
    void gamepadTrigger(bool right, float value);
    static constexpr std::string_view kLeftTrigger = "joystick left trigger";
    static constexpr std::string_view kRightTrigger = "joystick right trigger";
    // After the events of a frame: axes take what the keys and sticks now say.
    void endFrame();
    // The display frame's first step has taken its drag: the steps after it in the same display frame
    // see no more of it, so a slow display never turns the camera further than the hand did.
    void motionTaken();

private:
    float keyAxis(std::string_view negativeA, std::string_view negativeB, std::string_view positiveA,
                  std::string_view positiveB) const;

    bool onWidget(Vec2 point) const { return onWidget_ && onWidget_(point); }

    Input& input_;
    WidgetTest onWidget_;
    std::set<std::string, std::less<>> held_;
    std::map<int64_t, int> fingers_;
    // The press that looks around: a mouse button, or the finger and where it was last.
    std::optional<int> lookButton_;
    std::optional<int64_t> lookFinger_;
    Vec2 lookFingerAt_;
    int nextFinger_ = 0;
    float stick_[2] = {0, 0};
    bool trigger_[2] = {false, false};
    Vec2 mouseMotion_;
};

} // namespace steppe
