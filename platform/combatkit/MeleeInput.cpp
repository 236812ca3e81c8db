/*
 * Polls the input layer in Update and forwards a press of the chosen virtual button to the
 * listeners; scenes switch it on and off by enabling the component.
 */
#include "platform/combatkit/MeleeInput.h"

#include "platform/engine/World.h"
#include "platform/input/Input.h"

namespace steppe {

STEPPE_COMPONENT(MeleeInput)

void MeleeInput::describe(Describe<MeleeInput>& d) {
    d.field("button", &MeleeInput::button);
    d.field("onAttack", &MeleeInput::onAttack);
    d.method("SwitchOn", &MeleeInput::switchOn);
    d.method("SwitchOff", &MeleeInput::switchOff);
    d.method("SetOn", &MeleeInput::setOn);
}

void MeleeInput::Update() {
    if (world().service<Input>().virtualButtonDown(button)) onAttack.invoke();
}

} // namespace steppe
