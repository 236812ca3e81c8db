#pragma once

#include "platform/engine/WorldService.h"
#include "platform/input/Touch.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace steppe {

// The input state of one frame: axes, buttons and keys, touches, the mouse, and the named virtual
// buttons and axes of the cross-platform layer.
//
// The front ends feed it (the headless input script, the window's events) before the frame's widget
// events; what they feed is this frame's state, and the frame's end rolls it over: down and up flags
// clear, ended touches go, moving ones become stationary.
//
// Buttons and keys share one table of names ("Jump", "left shift", "e", "joystick button 5"): the window
// presses both a key's own name and the button it stands for.
class Input : public WorldService {
public:
    // A change of a pointer (a finger or the mouse, id -1) in the order it was fed, for widget dispatch.
    struct PointerChange {
        int pointerId = 0;
        TouchPhase phase = TouchPhase::Began;
        Vec2 position;
    };
    static constexpr int kMousePointer = -1;

    // One thing a front end fed, as it was fed: what a recording of the session keeps.
    struct Feed {
        enum class Kind { Axis, KeyDown, KeyUp, KeyTap, Touch, MouseMove, MouseDown, MouseUp, Focus };
        Kind kind = Kind::Axis;
        std::string_view name; // axis or key
        float value = 0;       // axis
        int id = 0;            // finger or mouse button
        TouchPhase phase = TouchPhase::Began;
        Vec2 position;
        bool focused = true; // focus
    };
    using FeedListener = std::function<void(const Feed&)>;

    explicit Input(World& world);
    int priority() const override { return -60; }
    void endOfFrame() override;

    // Reading, as behaviours do.
    float getAxis(std::string_view name) const;
    bool getButton(std::string_view name) const { return getKey(name); }
    bool getButtonDown(std::string_view name) const { return getKeyDown(name); }
    bool getButtonUp(std::string_view name) const { return getKeyUp(name); }
    bool getKey(std::string_view name) const;
    bool getKeyDown(std::string_view name) const;
    bool getKeyUp(std::string_view name) const;
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& getTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }
    Vec2 mousePosition() const { return mousePosition_; }
    bool getMouseButton(int button) const;
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    // Axes read 0 and buttons and keys read released for the rest of this frame.
    void resetInputAxes() { reset_ = true; }

    // The cross-platform layer. A virtual axis that was never set reads the engine axis of that name, and
    // a virtual button is held while pressed here or as an engine button, so keyboards and on-screen
    // controls both drive it.
    void pressVirtualButton(std::string_view name);
    void releaseVirtualButton(std::string_view name);
    bool virtualButton(std::string_view name) const;
    bool virtualButtonDown(std::string_view name) const;
    bool virtualButtonUp(std::string_view name) const;
    void setVirtualAxis(std::string_view name, float value);
    float virtualAxis(std::string_view name) const;

    // Keys held on behalf of a binding (a remapped key standing for "Jump"): read as the key itself,
    // but never fed, since a replay derives them again from the keys it was fed.
    void holdBoundKey(std::string_view name);
    void releaseBoundKey(std::string_view name);
    // The keys and buttons fed down this frame, for a binding waiting for its new key.
    const std::set<std::string, std::less<>>& keysDown() const { return keys_.down; }

    // Whether the game's window has the focus; a change is fed like any input, so a replay sees it.
    bool hasFocus() const { return focused_; }
    bool focusLost() const { return focusLost_; }
    void setFocus(bool focused);

    // Feeding, by the front ends. An axis holds its value until it is set again.
    void setAxis(std::string_view name, float value);
    void pressKey(std::string_view name);
    void releaseKey(std::string_view name);
    // Pressed this frame and released at the start of the next.
    void tapKey(std::string_view name);
    void touch(int fingerId, TouchPhase phase, Vec2 position);
    void setMousePosition(Vec2 position);
    void pressMouseButton(int button);
    void releaseMouseButton(int button);

    const std::vector<PointerChange>& pointerChanges() const { return pointerChanges_; }
    // Hears every feeding call above, whoever makes it (the window, an input script, the bot).
    void setFeedListener(FeedListener listener) { feedListener_ = std::move(listener); }

private:
    void fed(const Feed& feed) const {
        if (feedListener_) feedListener_(feed);
    }

    struct Switches {
        std::set<std::string, std::less<>> held, down, up;
        // Quietly: held or let go without a down or up, while the other source of the same key holds it.
        void press(std::string_view name, bool quietly = false);
        void release(std::string_view name, bool quietly = false);
        void rollOver();
    };

    std::map<std::string, float, std::less<>> axes_;
    Switches keys_;
    Switches boundKeys_;
    std::set<std::string, std::less<>> tapped_;
    Switches virtualButtons_;
    std::map<std::string, float, std::less<>> virtualAxes_;
    std::vector<Touch> touches_;
    std::vector<PointerChange> pointerChanges_;
    Vec2 mousePosition_;
    Switches mouseButtons_;
    bool reset_ = false;
    bool focused_ = true;
    bool focusLost_ = false;
    FeedListener feedListener_;
};

} // namespace steppe
