#pragma once

#include "platform/engine/WorldService.h"
#include "platform/localization/StringTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace steppe {

class World;

// The keyboard, mouse and gamepad bindings: the table content/settings/bindings.json, with the player's own
// keys from the plain store over it. A bound key or pad button going down presses its on-screen button as a
// tap would, or holds the key the rules read while it is held; so the behaviours see nothing but what the
// on-screen controls and the rules' own keys give them, and a replay, fed the same keys, does the same.
class Controls : public WorldService {
public:
    struct Action {
        std::string name;
        std::string label; // its key in the Options string table
        // "play" while time runs, "menu" while it stands (paused, an end menu), "any" in both.
        std::string context = "play";
        bool fixed = false;             // shown, never rebound
        std::vector<std::string> press; // buttons by object name: the first that takes a press
        std::string hold;               // or the key the rules read
        std::vector<std::string> keys, pad, mouse;
    };
    // What became of the last key a waiting action was given.
    struct Rebind {
        std::string action;
        std::string key;
        std::string clash; // the action that already holds the key: the rebind was refused
    };

    explicit Controls(World& world);
    // After the front ends and scripts have fed the frame, before its widget events.
    int priority() const override { return -55; }
    void applyInput() override;

    const std::vector<Action>& actions() const { return actions_; }
    const Action* action(std::string_view name) const;
    // The keyboard keys and pad buttons an action answers to now.
    std::vector<std::string> keysOf(const Action& action) const;
    std::vector<std::string> padOf(const Action& action) const;

    // The next key (or pad button) pressed goes to this action, unless another action holds it.
    void listen(std::string_view action);
    bool listening() const { return !listening_.empty(); }
    void stopListening() { listening_.clear(); }
    // The outcome of the last rebind, once; empty while none is new.
    std::optional<Rebind> takeRebind();

    // A key or pad button as the player reads it, in the current language.
    std::string shownName(std::string_view key) const;
    // A text of the Options table in the current language.
    std::string text(std::string_view key) const;

    static inline const std::string kStoreKey = "Binding_";
    static inline const std::string kPadStoreKey = "PadBinding_";

private:
    static bool isPad(std::string_view key);
    std::optional<std::string> storedKey(const std::string& key) const;
    bool held(std::string_view key) const;
    bool wentDown(std::string_view key) const;
    std::vector<std::string> boundNames(const Action& action) const;
    const Action* holderOf(std::string_view key, const Action& except) const;
    void rebind(std::string_view key);
    bool inContext(const Action& action) const;
    void pressButton(const Action& action);

    World& world_;
    std::vector<Action> actions_;
    std::string listening_;
    std::optional<Rebind> rebind_;
    // The rules' keys this layer holds for a binding, so it lets go of them itself.
    std::vector<std::string> holding_;
    mutable std::optional<StringTable> strings_;
};

} // namespace steppe
