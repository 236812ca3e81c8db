#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventList.h"

#include <string>

namespace steppe {

// The hero's attack input. While it is on, a press of `button` (a virtual button of the input layer) runs
// `onAttack`; pause menus and the end of a level switch it off.
class MeleeInput : public Behaviour {
public:
    std::string button = "Attack";
    EventList onAttack;

    void switchOn() { setEnabled(true); }
    void switchOff() { setEnabled(false); }
    void setOn(bool on) { setEnabled(on); }
    bool isOn() const { return enabled(); }

    void Update() override;

    static void describe(Describe<MeleeInput>& d);
};

} // namespace steppe
