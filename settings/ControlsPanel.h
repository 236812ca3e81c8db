#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/ui/Text.h"

#include <string>

namespace steppe {

// The controls screen: a row for each action of the bindings, named "Kontrol_" and the action, whose
// children "Tuslar" and "Kol" show its keys and its pad buttons in the player's language. `Rebind`, bound
// to a row's keys, waits for the next key pressed and takes it unless another action holds it; `message`
// says what it waits for, or which action already holds the key.
class ControlsPanel : public Behaviour {
public:
    Ref<Text> message;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Rebind(std::string action);

    static void describe(Describe<ControlsPanel>& d);

private:
    void showBindings();
    void say(const std::string& key, const std::string& action);
};

} // namespace steppe
