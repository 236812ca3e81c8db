/*
 * Finds buttons by name and drives them; an empty Ref stands for a button that was not found, and
 * the other two functions skip it.
 */
#include "combat/AttackButton.h"

#include "platform/animation/Animator.h"
#include "platform/engine/World.h"

namespace steppe {

Ref<Button> buttonNamed(World& world, std::string_view name) {
    GameObject* object = world.find(name);
    return object ? Ref<Button>(object->getComponent<Button>()) : Ref<Button>();
}

void trigger(const Ref<Button>& button, const char* name) {
    // A button may have no animator, so both are tested.
    if (button && button->animator) button->animator->setTrigger(name);
}

void setInteractable(const Ref<Button>& button, bool value) {
    if (button) button->setInteractable(value);
}

} // namespace steppe
