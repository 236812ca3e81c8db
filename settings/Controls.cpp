/*
 * Turns keys, mouse and pad buttons into clicks on on-screen buttons or into held rule keys,
 * following a table read once at construction. Bindings are looked up through keysOf and padOf,
 * which put the player's stored choice before the table's, so a rebind counts from the next lookup
 * with nothing to reload. Each frame applyInput either gives the first new key to a waiting action
 * or walks the table. A rebind runs from listen through rebind to takeRebind, which hands its
 * outcome over once. shownName and text turn key names into what the player reads.
 */
#include "settings/Controls.h"

#include "platform/engine/JsonFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/localization/Localization.h"
#include "platform/localization/StringTable.h"
#include "platform/pause/Pause.h"
#include "platform/storage/StoreService.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <map>

namespace steppe {

namespace {

// The trailing space belongs to the prefix: shownName cuts it off with the rest, so from_chars,
// which skips no spaces, starts on the digit.
constexpr std::string_view kPadButton = "joystick button ";

// A missing field gives an empty list, so an entry may leave out any of its lists. A name that is
// not a string throws, and the constructor catches it.
std::vector<std::string> names(const nlohmann::ordered_json& entry, const char* field) {
    std::vector<std::string> out;
    if (entry.contains(field))
        for (const auto& name : entry[field])
            out.push_back(name.get<std::string>());
    return out;
}

// Keys a player reads as a word of his language rather than as the letter on the cap.
const std::map<std::string, std::string, std::less<>> kWordKeys = {{"space", "KeySpace"},
                                                                   {"left shift", "KeyLeftShift"},
                                                                   {"escape", "KeyEscape"},
                                                                   {"tab", "KeyTab"},
                                                                   {"return", "KeyEnter"},
                                                                   {"joystick button 4", "PadBack"},
                                                                   {"joystick button 5", "PadGuide"},
                                                                   {"joystick button 6", "PadStart"},
                                                                   {"left stick", "PadLeftStick"},
                                                                   {"mouse 2", "MouseMiddle"},
                                                                   {"mouse drag", "MouseDrag"}};

// These read the same in every language, so they bypass the string table.
const std::map<std::string, std::string, std::less<>> kSymbolKeys = {{"up", "↑"},
                                                                     {"down", "↓"},
                                                                     {"left", "←"},
                                                                     {"right", "→"},
                                                                     {"joystick left trigger", "LT"},
                                                                     {"joystick right trigger", "RT"}};

// SDL's numbering of a pad's buttons, as the caps read on the usual pad.
constexpr std::array<const char*, 16> kPadCaps = {"A",  "B",  "X",  "Y", "",  "",  "",  "LS",
                                                  "RS", "LB", "RB", "↑", "↓", "←", "→", "M1"};

} // namespace

Controls::Controls(World& world) : world_(world) {
    const auto file = world.options().contentDir / "settings" / "bindings.json";
    std::error_code ec;
    // A content folder without a table (a test's) simply has no bindings.
    if (!std::filesystem::exists(file, ec)) return;
    try {
        const nlohmann::ordered_json table = JsonFile::read(file);
        for (const auto& entry : table.at("actions")) {
            Action a;
            // The name is the one field an entry must have; without it at() throws. The rest fall
            // back to defaults, the label to the name itself.
            a.name = entry.at("action").get<std::string>();
            a.label = entry.value("label", a.name);
            a.context = entry.value("context", "play");
            a.fixed = entry.value("fixed", false);
            a.press = names(entry, "press");
            a.hold = entry.value("hold", "");
            a.keys = names(entry, "keys");
            a.pad = names(entry, "pad");
            a.mouse = names(entry, "mouse");
            actions_.push_back(std::move(a));
        }
    } catch (const std::exception& e) {
        // One bad entry drops the whole table, including the actions already read, so the game
        // never runs with half its bindings.
        actions_.clear();
        world.log().error(file.string() + ": " + e.what());
    }
}

// The pointer stays good for the life of the service, because actions_ is filled only in the
// constructor. Of two actions with one name the first is found.
const Controls::Action* Controls::action(std::string_view name) const {
    auto it = std::find_if(actions_.begin(), actions_.end(), [&](const Action& a) { return a.name == name; });
    return it == actions_.end() ? nullptr : &*it;
}

// The player's key for an action, if he chose one: a digit key set by hand reads back as a number.
std::optional<std::string> Controls::storedKey(const std::string& key) const {
    const StoreValue value = world_.service<StoreService>().plain().value(key);
    // An empty text counts as no choice, so the table's keys apply again.
    if (const auto* text = std::get_if<std::string>(&value); text && !text->empty()) return *text;
    if (const auto* number = std::get_if<std::int32_t>(&value)) return std::to_string(*number);
    return std::nullopt;
}

std::vector<std::string> Controls::keysOf(const Action& action) const {
    if (action.fixed) return action.keys;
    // A stored key replaces the table's whole list: with "a" and "left" in the table and "q"
    // stored, only "q" answers.
    if (auto stored = storedKey(kStoreKey + action.name)) return {*stored};
    return action.keys;
}

std::vector<std::string> Controls::padOf(const Action& action) const {
    if (action.fixed) return action.pad;
    if (auto stored = storedKey(kPadStoreKey + action.name)) return {*stored};
    return action.pad;
}

std::vector<std::string> Controls::boundNames(const Action& action) const {
    std::vector<std::string> all = keysOf(action);
    // Mouse names come straight from the table, so they go on working after the player has chosen
    // another key.
    for (auto& list : {padOf(action), action.mouse})
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

bool Controls::isPad(std::string_view key) {
    return key.starts_with("joystick ");
}

bool Controls::held(std::string_view key) const {
    const Input& input = world_.service<Input>();
    // Of the mouse names only "mouse 2" can answer; others, such as "mouse drag", are there to be
    // shown.
    if (key.starts_with("mouse ")) return key == "mouse 2" && input.getMouseButton(2);
    return input.getKey(key);
}

bool Controls::wentDown(std::string_view key) const {
    const Input& input = world_.service<Input>();
    if (key.starts_with("mouse ")) return key == "mouse 2" && input.getMouseButtonDown(2);
    return input.getKeyDown(key);
}

bool Controls::inContext(const Action& action) const {
    // A context other than "any" and "menu" is treated as "play". Time stands only at a scale of
    // exactly 0, so a game slowed to 0.5 still counts as running.
    if (action.context == "any") return true;
    const bool timeStands = world_.time().timeScale == 0;
    return action.context == "menu" ? timeStands : !timeStands;
}

// Tries the names in table order and clicks the first object that exists and accepts the player,
// so one key can serve several screens. If none does, the press is dropped.
void Controls::pressButton(const Action& action) {
    for (const std::string& name : action.press) {
        GameObject* object = world_.find(name);
        if (!object) continue;
        auto* widget = object->getComponent<Selectable>();
        if (!widget || !widget->acceptsPlayer()) continue;
        world_.service<UiSystem>().click(*object);
        return;
    }
}

void Controls::applyInput() {
    Input& input = world_.service<Input>();
    // Waiting for a new key: the first one pressed is the player's choice, and does nothing else.
    if (listening()) {
        // Returning at once keeps the chosen key from also pressing a button in this frame. While
        // no key has gone down, the bindings below go on working.
        for (const std::string& key : input.keysDown()) {
            rebind(key);
            return;
        }
    }
    // The window lost the focus: the game stops as if its pause button were pressed.
    if (input.focusLost() && !Pause::isPaused())
        if (const Action* pause = action("pause")) pressButton(*pause);

    for (const Action& a : actions_) {
        if (a.fixed) continue;
        const std::vector<std::string> bound = boundNames(a);
        if (!a.hold.empty()) {
            // The rules' own key passes as it is; any other bound key stands for it while held.
            bool any = false;
            for (const std::string& name : bound)
                if (name != a.hold && held(name)) any = true;
            // holding_ remembers which rule keys this layer has down, so each change is sent once
            // and not every frame. With hold "space" and "e" bound, pressing "e" calls
            // holdBoundKey("space") once, and letting go calls releaseBoundKey("space") once.
            auto holding = std::find(holding_.begin(), holding_.end(), a.hold);
            if (any && holding == holding_.end()) {
                input.holdBoundKey(a.hold);
                holding_.push_back(a.hold);
            } else if (!any && holding != holding_.end()) {
                input.releaseBoundKey(a.hold);
                holding_.erase(holding);
            }
            // Leaves before the context test, so a key let go while time stands is still released.
            // An action with a hold therefore never presses buttons.
            continue;
        }
        if (!inContext(a)) continue;
        if (std::any_of(bound.begin(), bound.end(), [&](const std::string& name) { return wentDown(name); }))
            pressButton(a);
    }
}

void Controls::listen(std::string_view name) {
    const Action* a = action(name);
    if (!a || a->fixed) return;
    listening_ = a->name;
    // Drops an outcome nobody has taken yet, so the next takeRebind cannot report an earlier
    // attempt.
    rebind_.reset();
}

std::optional<Controls::Rebind> Controls::takeRebind() {
    std::optional<Rebind> out = std::move(rebind_);
    // A moved-from optional still counts as holding a value; without the reset the next call would
    // return a stale outcome.
    rebind_.reset();
    return out;
}

const Controls::Action* Controls::holderOf(std::string_view key, const Action& except) const {
    for (const Action& other : actions_) {
        // Compared by address, so `except` must be the element of actions_ itself and not a copy.
        // Skipping it lets an action be given the key it already has.
        if (&other == &except) continue;
        // Actions that never meet (one while time runs, one while it stands) may share a key.
        const bool meet =
            other.context == except.context || other.context == "any" || except.context == "any";
        // A fixed action guards its keys in every context, because the player could not move it
        // out of the way.
        if (!meet && !other.fixed) continue;
        const std::vector<std::string> bound = boundNames(other);
        if (std::find(bound.begin(), bound.end(), key) != bound.end()) return &other;
    }
    return nullptr;
}

void Controls::rebind(std::string_view key) {
    const Action* a = action(listening_);
    // The wait ends whatever becomes of the key; after a clash the player has to start again.
    listening_.clear();
    if (!a) return;
    Rebind outcome{a->name, std::string(key), ""};
    if (const Action* other = holderOf(key, *a)) {
        outcome.clash = other->name;
    } else {
        // The kind of key decides where it is stored, so giving an action a pad button leaves its
        // keyboard key alone.
        const std::string& prefix = isPad(key) ? kPadStoreKey : kStoreKey;
        world_.service<StoreService>().plain().setString(prefix + a->name, key);
    }
    rebind_ = std::move(outcome);
}

std::string Controls::text(std::string_view key) const {
    if (!strings_) {
        // The empty table is put in place before the read, so a failed read is logged once and not
        // tried again; each text then shows as its key.
        strings_.emplace();
        try {
            *strings_ = StringTable::read(world_.options().contentDir / "localization" / "Options.json");
        } catch (const SceneError& e) {
            world_.log().error(e.what());
        }
    }
    const LocalizedString* entry = strings_->find(key);
    if (!entry) return std::string(key);
    return entry->value(world_.service<Localization>().current());
}

std::string Controls::shownName(std::string_view key) const {
    if (auto word = kWordKeys.find(key); word != kWordKeys.end()) return text(word->second);
    if (auto symbol = kSymbolKeys.find(key); symbol != kSymbolKeys.end()) return symbol->second;
    if (key.starts_with(kPadButton)) {
        const std::string_view digits = key.substr(kPadButton.size());
        // Starts out of range, so a rest that is no number falls through to the sign below.
        // "joystick button 9" gives "LB" and "joystick button 20" gives "⊙20". The empty caps 4 to
        // 6 are found in kWordKeys before this.
        size_t button = kPadCaps.size();
        std::from_chars(digits.data(), digits.data() + digits.size(), button);
        if (button < kPadCaps.size() && *kPadCaps[button]) return kPadCaps[button];
        return "⊙" + std::string(digits);
    }
    std::string shown(key);
    // The parameter is an unsigned char because toupper is undefined for negative values, which
    // bytes outside ASCII can be.
    std::transform(shown.begin(), shown.end(), shown.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return shown;
}

} // namespace steppe
