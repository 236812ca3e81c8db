/*
 * Starts a swim when a water trigger is entered and ends it once a check in Update finds the horse
 * no longer inside. HorseController reads the resulting state to slow the horse.
 */
#include "platform/riding/HorseSwimming.h"

namespace steppe {

STEPPE_COMPONENT(HorseSwimming)

void HorseSwimming::describe(Describe<HorseSwimming>& d) {
    d.field("waterTag", &HorseSwimming::waterTag);
    d.field("ignoredLayer", &HorseSwimming::ignoredLayer);
    d.field("animator", &HorseSwimming::animator);
    d.field("swimBool", &HorseSwimming::swimBool);
    d.field("onSwimStart", &HorseSwimming::onSwimStart);
    d.field("onSwimStop", &HorseSwimming::onSwimStop);
    d.method("StopSwimming", &HorseSwimming::stopSwimming);
}

void HorseSwimming::OnTriggerEnter(Collider& other) {
    // Further water met during a swim is ignored, so onSwimStart runs once per swim.
    if (water_.inWater() || !WaterContact::isWater(other, waterTag, ignoredLayer)) return;
    water_.enter(other);
    setSwimBool(true);
    onSwimStart.invoke();
}

void HorseSwimming::Update() {
    if (water_.inWater() && !water_.stillInside(gameObject(), ignoredLayer)) stopSwimming();
}

void HorseSwimming::stopSwimming() {
    // Stopping while dry runs no event. After a stop called in the water, swimming resumes only at
    // the next trigger entry.
    if (!water_.inWater()) return;
    // Left before onSwimStop runs, so its handlers already see isSwimming() as false.
    water_.leave();
    setSwimBool(false);
    onSwimStop.invoke();
}

void HorseSwimming::setSwimBool(bool value) {
    if (animator && animator->controller.findParameter(swimBool) >= 0) animator->setBool(swimBool, value);
}

} // namespace steppe
