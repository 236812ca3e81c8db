#pragma once

#include "platform/engine/EventList.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"

namespace steppe {

class Graphic;

// An on/off switch flipped by a click or from code. Every change runs `onValueChanged` with the new state.
class Toggle : public Selectable {
public:
    EventList onValueChanged;
    // Optional: the check mark, shown while on.
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    // Fires the change event once if the state changed.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    void Awake() override;

    static void describe(Describe<Toggle>& d);

protected:
    void clicked() override;

private:
    void show();

    bool isOn_ = false;
};

} // namespace steppe
