#pragma once

#include "platform/engine/EventList.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"

namespace steppe {

class Animator;

// A push button. A press that reaches its actions writes a `click` trace line, then runs `onClick`.
class Button : public Selectable {
public:
    EventList onClick;
    // Optional: its look's state machine, given the trigger "Pressed" by each press that reaches the
    // actions; behaviours send it "Normal" and "Pressed" for recharge displays.
    Ref<Animator> animator;

    // As the player's press: ignored while not interactable or not active and enabled.
    bool press() { return click(); }

    static void describe(Describe<Button>& d);

protected:
    void clicked() override;
};

} // namespace steppe
