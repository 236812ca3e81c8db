/*
 * Keeps the frame's input as names held, gone down and gone up, plus axes, touches and pointer
 * changes. A front-end call reports to the feed listener before it changes the state; bound keys
 * and virtual controls change it unreported. Key reads merge two sources, fed keys and those held
 * for a binding, and each source checks the other before recording an edge. endOfFrame drops the
 * edges but keeps what is held, so it must follow the frame's readers.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace steppe {

namespace {
template <class Set>
bool has(const Set& set, std::string_view name) {
    return set.find(name) != set.end();
}
} // namespace

// A press of a name already held returns early, so key repeat gives no second down. A press and
// release within one frame leave the name in both down and up, but not in held.
void Input::Switches::press(std::string_view name, bool quietly) {
    if (has(held, name)) return;
    held.emplace(name);
    if (!quietly) down.emplace(name);
}

void Input::Switches::release(std::string_view name, bool quietly) {
    auto it = held.find(name);
    if (it == held.end()) return;
    held.erase(it);
    if (!quietly) up.emplace(name);
}

void Input::Switches::rollOver() {
    down.clear();
    up.clear();
}

Input::Input(World&) {}

void Input::endOfFrame() {
    keys_.rollOver();
    boundKeys_.rollOver();
    focusLost_ = false;
    virtualButtons_.rollOver();
    mouseButtons_.rollOver();
    // Taps are released after the edges are cleared: a key tapped in frame 5 reads down in frame
    // 5, and its up, written here, is still there to read in frame 6.
    for (const std::string& name : tapped_)
        keys_.release(name, has(boundKeys_.held, name));
    tapped_.clear();
    // Finished touches go first, since the loop below would turn them stationary and they would
    // stay.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    pointerChanges_.clear();
    // The reset left held names and axis values alone, so a key still held reads as held again
    // next frame.
    reset_ = false;
}

float Input::getAxis(std::string_view name) const {
    if (reset_) return 0;
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

bool Input::getKey(std::string_view name) const {
    return !reset_ && (has(keys_.held, name) || has(boundKeys_.held, name));
}

bool Input::getKeyDown(std::string_view name) const {
    return !reset_ && (has(keys_.down, name) || has(boundKeys_.down, name));
}

bool Input::getKeyUp(std::string_view name) const {
    return !reset_ && (has(keys_.up, name) || has(boundKeys_.up, name));
}

// A key both a player and a binding hold goes down once and comes up once.
void Input::holdBoundKey(std::string_view name) {
    boundKeys_.press(name, has(keys_.held, name));
}

// With "e" held by the player and then by a binding, the second press is quiet. The player's
// release is quiet too, as the binding still holds the key, and only this release records the up.
void Input::releaseBoundKey(std::string_view name) {
    boundKeys_.release(name, has(keys_.held, name));
}

void Input::setFocus(bool focused) {
    if (focused == focused_) return;
    Feed feed{Feed::Kind::Focus, {}, 0, 0, TouchPhase::Began, {}};
    feed.focused = focused;
    fed(feed);
    focused_ = focused;
    // Stays set until the frame ends, even if the focus comes back before then.
    if (!focused) focusLost_ = true;
}

bool Input::getMouseButton(int button) const {
    return has(mouseButtons_.held, std::to_string(button));
}

bool Input::getMouseButtonDown(int button) const {
    return has(mouseButtons_.down, std::to_string(button));
}

bool Input::getMouseButtonUp(int button) const {
    return has(mouseButtons_.up, std::to_string(button));
}

void Input::pressVirtualButton(std::string_view name) {
    virtualButtons_.press(name);
}

void Input::releaseVirtualButton(std::string_view name) {
    virtualButtons_.release(name);
}

bool Input::virtualButton(std::string_view name) const {
    return has(virtualButtons_.held, name) || getButton(name);
}

bool Input::virtualButtonDown(std::string_view name) const {
    return has(virtualButtons_.down, name) || getButtonDown(name);
}

bool Input::virtualButtonUp(std::string_view name) const {
    return has(virtualButtons_.up, name) || getButtonUp(name);
}

// Entries are never removed: once set, even to 0, the name no longer falls back to the engine
// axis.
void Input::setVirtualAxis(std::string_view name, float value) {
    virtualAxes_.insert_or_assign(std::string(name), value);
}

float Input::virtualAxis(std::string_view name) const {
    auto it = virtualAxes_.find(name);
    return it == virtualAxes_.end() ? getAxis(name) : it->second;
}

void Input::setAxis(std::string_view name, float value) {
    fed(Feed{Feed::Kind::Axis, name, value, 0, TouchPhase::Began, {}});
    axes_.insert_or_assign(std::string(name), value);
}

void Input::pressKey(std::string_view name) {
    fed(Feed{Feed::Kind::KeyDown, name, 0, 0, TouchPhase::Began, {}});
    keys_.press(name, has(boundKeys_.held, name));
}

void Input::releaseKey(std::string_view name) {
    fed(Feed{Feed::Kind::KeyUp, name, 0, 0, TouchPhase::Began, {}});
    keys_.release(name, has(boundKeys_.held, name));
    // Forgets a pending tap; otherwise a new press later in this frame would be released at its
    // end.
    tapped_.erase(std::string(name));
}

void Input::tapKey(std::string_view name) {
    fed(Feed{Feed::Kind::KeyTap, name, 0, 0, TouchPhase::Began, {}});
    keys_.press(name, has(boundKeys_.held, name));
    tapped_.emplace(name);
}

void Input::touch(int fingerId, TouchPhase phase, Vec2 position) {
    fed(Feed{Feed::Kind::Touch, {}, 0, fingerId, phase, position});
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == fingerId; });
    if (it == touches_.end()) {
        // A finger first seen moving has just come down.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) return;
        touches_.push_back({fingerId, TouchPhase::Began, position, {}});
        pointerChanges_.push_back({fingerId, TouchPhase::Began, position});
        return;
    }
    Touch& t = *it;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) return;
    // Moves within a frame add up: x going from 10 to 14 and then to 20 gives 4 + 6 = 10.
    if (t.phase != TouchPhase::Began) t.deltaPosition += position - t.position;
    t.position = position;
    // A touch that began this frame reports its beginning until the frame ends, unless it also ended.
    if (t.phase != TouchPhase::Began || phase == TouchPhase::Ended || phase == TouchPhase::Canceled)
        t.phase = phase;
    // Carries the phase as fed, so a move in the touch's first frame shows here while the touch
    // itself still reads Began.
    pointerChanges_.push_back({fingerId, phase, position});
}

void Input::setMousePosition(Vec2 position) {
    if (position == mousePosition_) return;
    fed(Feed{Feed::Kind::MouseMove, {}, 0, 0, TouchPhase::Began, position});
    mousePosition_ = position;
    if (has(mouseButtons_.held, "0")) pointerChanges_.push_back({kMousePointer, TouchPhase::Moved, position});
}

void Input::pressMouseButton(int button) {
    fed(Feed{Feed::Kind::MouseDown, {}, 0, button, TouchPhase::Began, mousePosition_});
    std::string name = std::to_string(button);
    // Asked before press, which would make the name held and hide the first press.
    if (button == 0 && !has(mouseButtons_.held, name))
        pointerChanges_.push_back({kMousePointer, TouchPhase::Began, mousePosition_});
    mouseButtons_.press(name);
}

void Input::releaseMouseButton(int button) {
    fed(Feed{Feed::Kind::MouseUp, {}, 0, button, TouchPhase::Began, mousePosition_});
    std::string name = std::to_string(button);
    // Asked before release takes the name out of held.
    if (button == 0 && has(mouseButtons_.held, name))
        pointerChanges_.push_back({kMousePointer, TouchPhase::Ended, mousePosition_});
    mouseButtons_.release(name);
}

} // namespace steppe
