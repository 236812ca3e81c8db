#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// A widget the player operates: button, toggle, slider, drop-down. One that is not interactable, or not
// active and enabled, ignores the player.
class Selectable : public Component {
public:
    bool interactable = true;

    bool acceptsPlayer() const { return interactable && isActiveAndEnabled(); }
    void setInteractable(bool value) { interactable = value; }
    // The player's click or tap on this widget; returns whether it reached the widget's actions.
    bool click();

    void Awake() override;

    static void describe(Describe<Selectable>& d);

protected:
    virtual void clicked() {}
};

} // namespace steppe
