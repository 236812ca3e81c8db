/*
 * Keeps what is held, dragged and tilted between window events, and passes it on to Input.
 * Presses, releases and pointer positions go through at once, while the axes are written in
 * endFrame. A frame therefore runs beginFrame, the events, endFrame, and then motionTaken after
 * the first step. One press at a time turns the view, a mouse button or a finger.
 */
#include "render/InputFeeder.h"

#include "platform/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace steppe {

namespace {
constexpr float kStickDeadZone = 0.15f;
// Pixels of mouse travel that make one unit of "Mouse X", as a mouse reads at the usual sensitivity.
constexpr float kMouseUnit = 10.0f;
} // namespace

bool InputFeeder::isKeyName(std::string_view name) {
    if (name == "Jump" || name == kLeftTrigger || name == kRightTrigger) return true;
    constexpr std::string_view pad = "joystick button ";
    if (name.starts_with(pad)) {
        std::string_view digits = name.substr(pad.size());
        int button = -1;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), button);
        // Comparing with the number written back allows one spelling per button: "joystick button
        // 07" parses as 7, but "7" is not "07", so it is refused.
        return error == std::errc{} && end == digits.data() + digits.size() && button >= 0 &&
               button < SDL_CONTROLLER_BUTTON_MAX && std::to_string(button) == digits;
    }
    const std::string text(name);
    SDL_Keycode key = SDL_GetKeyFromName(text.c_str());
    if (key == SDLK_UNKNOWN) return false;
    std::string shown = SDL_GetKeyName(key);
    std::transform(shown.begin(), shown.end(), shown.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // SDL finds a key whatever the case, so the name must survive the trip back: "W" finds a key,
    // yet its lowered name "w" differs and the answer is false.
    return shown == text;
}

void InputFeeder::beginFrame() {
    mouseMotion_ = {};
}

void InputFeeder::key(std::string_view name, bool down) {
    if (name.empty()) return; // a key SDL has no name for
    if (down) {
        if (!held_.emplace(name).second) return; // key repeat
        input_.pressKey(name);
    } else {
        auto it = held_.find(name);
        // Drops a release with no press behind it, such as that of a key focus() has already let
        // go.
        if (it == held_.end()) return;
        held_.erase(it);
        input_.releaseKey(name);
    }
}

void InputFeeder::mouseMoved(Vec2 position, Vec2 motion) {
    if (lookButton_) mouseMotion_ += motion;
    input_.setMousePosition(position);
}

void InputFeeder::mouseButton(int button, bool down, Vec2 position) {
    input_.setMousePosition(position);
    if (down) {
        // The first button down owns the drag; a second one still reaches Input but does not take
        // it over.
        if (!lookButton_ && !lookFinger_ && !onWidget(position)) lookButton_ = button;
        input_.pressMouseButton(button);
    } else {
        if (lookButton_ == button) lookButton_.reset();
        input_.releaseMouseButton(button);
    }
}

void InputFeeder::finger(int64_t fingerId, TouchPhase phase, Vec2 position) {
    auto it = fingers_.find(fingerId);
    if (it == fingers_.end()) {
        if (phase != TouchPhase::Began) return;
        // Fingers get small ids in the order they came down, as touch screens number them.
        it = fingers_.emplace(fingerId, nextFinger_++).first;
    }
    int id = it->second;
    if (phase == TouchPhase::Began && !lookFinger_ && !lookButton_ && !onWidget(position)) {
        lookFinger_ = fingerId;
        lookFingerAt_ = position;
    } else if (lookFinger_ == fingerId) {
        // Ended and canceled events pass here too, so the last stretch of a drag counts.
        mouseMotion_ += position - lookFingerAt_;
        lookFingerAt_ = position;
    }
    input_.touch(id, phase, position);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
        if (lookFinger_ == fingerId) lookFinger_.reset();
        fingers_.erase(it);
        // Ids restart once no finger is down. With 0 and 1 down and 0 lifted, the next finger gets
        // 2, so two fingers never share an id.
        if (fingers_.empty()) nextFinger_ = 0;
    }
}

void InputFeeder::focus(bool focused) {
    if (!focused) {
        // key() erases the entry, which ends the loop; the copy keeps the name valid after that
        // erase.
        while (!held_.empty())
            key(std::string(*held_.begin()), false);
        lookButton_.reset();
        lookFinger_.reset();
    }
    input_.setFocus(focused);
}

void InputFeeder::gamepadAxis(int axis, float value) {
    if (axis < 0 || axis > 1) return;
    // No rescaling past the dead zone: 0.14 reads as 0, 0.2 stays 0.2.
    stick_[axis] = std::abs(value) < kStickDeadZone ? 0.0f : value;
}

void InputFeeder::gamepadTrigger(bool right, float value) {
    // Pressed past half way, let go below a quarter, so a resting finger does not flicker it.
    bool& pulled = trigger_[right ? 1 : 0];
    const std::string_view name = right ? kRightTrigger : kLeftTrigger;
    // Between the two thresholds the last state holds: 0.3 is not pulled on the way up, but still
    // pulled on the way down.
    if (!pulled && value > 0.5f) {
        pulled = true;
        input_.pressKey(name);
    } else if (pulled && value < 0.25f) {
        pulled = false;
        input_.releaseKey(name);
    }
}

void InputFeeder::gamepadButton(int button, bool down) {
    std::string name = "joystick button " + std::to_string(button);
    if (down)
        input_.pressKey(name);
    else
        input_.releaseKey(name);
}

// Two keys of one direction count once, and opposite keys cancel to 0, which lets the stick
// through in endFrame.
float InputFeeder::keyAxis(std::string_view negativeA, std::string_view negativeB, std::string_view positiveA,
                           std::string_view positiveB) const {
    auto held = [&](std::string_view k) { return held_.find(k) != held_.end(); };
    float value = 0;
    if (held(negativeA) || held(negativeB)) value -= 1;
    if (held(positiveA) || held(positiveB)) value += 1;
    return value;
}

void InputFeeder::motionTaken() {
    if (mouseMotion_ == Vec2{}) return;
    mouseMotion_ = {};
    input_.setAxis("Mouse X", 0);
    input_.setAxis("Mouse Y", 0);
}

void InputFeeder::endFrame() {
    float horizontal = keyAxis("a", "left", "d", "right");
    float vertical = keyAxis("s", "down", "w", "up");
    // Keys win over a resting stick; a pushed stick drives when no key is held.
    input_.setAxis("Horizontal", horizontal != 0 ? horizontal : stick_[0]);
    input_.setAxis("Vertical", vertical != 0 ? vertical : stick_[1]);
    // A drag of 25 pixels in the frame reads as 2.5.
    input_.setAxis("Mouse X", mouseMotion_.x / kMouseUnit);
    input_.setAxis("Mouse Y", mouseMotion_.y / kMouseUnit);
}

} // namespace steppe
