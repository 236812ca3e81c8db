#pragma once

#include "platform/engine/EventList.h"
#include "platform/ui/Selectable.h"

namespace steppe {

// A push button. A press that reaches its actions writes a `click` trace line, then runs `onClick`.
class Button : public Selectable {
public:
    EventList onClick;

    // As the player's press: ignored while not interactable or not active and enabled.
    bool press() { return click(); }

    static void describe(Describe<Button>& d);

protected:
    void clicked() override;
};

} // namespace steppe
