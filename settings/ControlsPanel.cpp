/*
 * Fills the rows of the controls screen from the bindings and passes on the player's wish to
 * change one. Rebind only starts the wait; Controls catches the key, and LateUpdate collects the
 * outcome, then redraws the rows or names the action in the way. The panel keeps no copy of the
 * bindings, so it reads them afresh whenever it is enabled.
 */
#include "settings/ControlsPanel.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "settings/Controls.h"

namespace steppe {

namespace {

std::string joined(const Controls& controls, const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& key : keys)
        out += (out.empty() ? "" : " ") + controls.shownName(key);
    return out;
}

// Takes a null object, so callers can pass the result of find directly.
void setText(GameObject* object, const std::string& value) {
    if (!object) return;
    if (auto* text = object->getComponent<Text>(); text && text->text() != value) text->setText(value);
}

} // namespace

void ControlsPanel::describe(Describe<ControlsPanel>& d) {
    d.field("message", &ControlsPanel::message);
    d.method("Rebind", &ControlsPanel::Rebind);
}

void ControlsPanel::OnEnable() {
    showBindings();
}

void ControlsPanel::OnDisable() {
    // A key pressed after the screen is gone is the game's again, not a new binding.
    world().service<Controls>().stopListening();
    // Its screen went away under it (the pause panel closed): it opens closed next time.
    if (gameObject().activeSelf()) gameObject().setActive(false);
}

void ControlsPanel::LateUpdate() {
    auto rebind = world().service<Controls>().takeRebind();
    if (!rebind) return;
    if (rebind->clash.empty()) {
        say("", "");
        showBindings();
    } else {
        say("ControlsClash", rebind->clash);
    }
}

void ControlsPanel::Rebind(std::string action) {
    Controls& controls = world().service<Controls>();
    controls.listen(action);
    // Asks listening() first, because listen ignores unknown and fixed actions.
    if (controls.listening()) say("ControlsPress", action);
}

void ControlsPanel::showBindings() {
    const Controls& controls = world().service<Controls>();
    for (const Controls::Action& action : controls.actions()) {
        GameObject* row = transform().find("Kontrol_" + action.name);
        // An action without a row is simply not shown.
        if (!row) continue;
        std::vector<std::string> keys = controls.keysOf(action);
        // keysOf leaves out the mouse names, so they are added here to share the keyboard column.
        keys.insert(keys.end(), action.mouse.begin(), action.mouse.end());
        setText(row->transform().find("Tuslar"), joined(controls, keys));
        setText(row->transform().find("Kol"), joined(controls, controls.padOf(action)));
    }
}

// The message names the action by its label in the player's language.
void ControlsPanel::say(const std::string& key, const std::string& action) {
    if (!message) return;
    if (key.empty()) {
        if (!message->text().empty()) message->setText("");
        return;
    }
    const Controls& controls = world().service<Controls>();
    const Controls::Action* named = controls.action(action);
    std::string line = controls.text(key);
    const std::string name = named ? controls.text(named->label) : action;
    // Only the first "{n}" is replaced, 3 being its length; a translation without it is shown
    // unchanged.
    if (auto at = line.find("{n}"); at != std::string::npos) line.replace(at, 3, name);
    message->setText(line);
}

STEPPE_COMPONENT(ControlsPanel)

} // namespace steppe
