#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventList.h"
#include "platform/engine/Reflection.h"

namespace steppe {

class ArrowManager;

// What the weapon switch does when the hero or his horse takes to the water, called by the swimming
// events of the hero and of the horse: on foot the weapons go and aiming ends; on horseback they stay.
// Either way the switch is blocked while swimming.
class SwimmingHooks : public Behaviour {
public:
    // Left aim mode when the hero wades in; may be empty.
    Ref<ArrowManager> arrowManager;
    // The hero's head went under, on foot only.
    EventList onUnderWater;

    void EnterWater();
    void LeaveWater();
    void UnderWater();
    void HorseSwimStart();
    void HorseSwimStop();

    static void describe(Describe<SwimmingHooks>& d);
};

} // namespace steppe
