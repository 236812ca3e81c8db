#pragma once

#include "platform/engine/Math.h"
#include "platform/input/Touch.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace steppe {

class Input;

// Turns the window's keys, mouse, fingers and gamepad into the Input service's feed: WASD and the arrows
// drive "Horizontal" and "Vertical", space presses "Jump", mouse motion is "Mouse X" and "Mouse Y", the
// left button and fingers are pointers for the widgets, gamepad sticks and buttons their axes and
// "joystick button N". Names are the window's key names in lower case ("left shift", "e").
class InputFeeder {
public:
    explicit InputFeeder(Input& input) : input_(input) {}

    // A name this feeder presses: a window key's name in lower case ("w", "space", "f3", "left shift"),
    // "Jump", or "joystick button N".
    static bool isKeyName(std::string_view name);

    // Before the events of a frame: the mouse axes start again from no motion.
    void beginFrame();
    void key(std::string_view name, bool down);
    void mouseMoved(Vec2 position, Vec2 motion);
    void mouseButton(int button, bool down, Vec2 position);
    void finger(int64_t fingerId, TouchPhase phase, Vec2 position);
    // Stick axes -1..1, y up; axis 0 and 1 the left stick.
    void gamepadAxis(int axis, float value);
    void gamepadButton(int button, bool down);
    // After the events of a frame: axes take what the keys and sticks now say, when that changed. An axis
    // the window's devices leave alone keeps what another feed (the bot, a script) gave it.
    void endFrame();

private:
    float keyAxis(std::string_view negativeA, std::string_view negativeB, std::string_view positiveA,
                  std::string_view positiveB) const;
    void sendAxis(int slot, std::string_view name, float value);

    Input& input_;
    std::set<std::string, std::less<>> held_;
    std::map<int64_t, int> fingers_;
    int nextFinger_ = 0;
    float stick_[2] = {0, 0};
    Vec2 mouseMotion_;
    // What this feeder last gave "Horizontal", "Vertical", "Mouse X" and "Mouse Y"; each starts at rest.
    float sent_[4] = {0, 0, 0, 0};
};

} // namespace steppe
