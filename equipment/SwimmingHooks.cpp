/*
 * Routes the swimming events of hero and horse to Silah's static weapon calls and its Swimmming
 * flag. Mount decides, at the moment of each event, whether the weapons are touched; the flag
 * changes either way.
 */
#include "equipment/SwimmingHooks.h"

#include "combat/ArrowManager.h"
#include "equipment/Silah.h"
#include "platform/engine/World.h"

namespace steppe {

void SwimmingHooks::describe(Describe<SwimmingHooks>& d) {
    d.field("arrowManager", &SwimmingHooks::arrowManager);
    d.field("onUnderWater", &SwimmingHooks::onUnderWater);
    d.method("EnterWater", &SwimmingHooks::EnterWater);
    d.method("LeaveWater", &SwimmingHooks::LeaveWater);
    d.method("UnderWater", &SwimmingHooks::UnderWater);
    d.method("HorseSwimStart", &SwimmingHooks::HorseSwimStart);
    d.method("HorseSwimStop", &SwimmingHooks::HorseSwimStop);
}

void SwimmingHooks::EnterWater() {
    if (!Silah::Mount) {
        Silah::AllRemove(world());
        if (arrowManager) arrowManager->AimFalser();
    }
    Silah::Swimmming = true;
}

void SwimmingHooks::LeaveWater() {
    // Mount is read afresh rather than remembered from EnterWater, so a hero who went in on foot
    // but leaves mounted gets no AllAdd.
    if (!Silah::Mount) Silah::AllAdd(world());
    Silah::Swimmming = false;
}

void SwimmingHooks::UnderWater() {
    if (!Silah::Mount) onUnderWater.invoke();
}

void SwimmingHooks::HorseSwimStart() {
    Silah::Swimmming = true;
}

void SwimmingHooks::HorseSwimStop() {
    Silah::Swimmming = false;
}

STEPPE_COMPONENT(SwimmingHooks)

} // namespace steppe
