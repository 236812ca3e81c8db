/*
 * Turns contact with water into swim and dive events. OnTriggerEnter starts the swim, Update then
 * checks each frame whether the hero is still in that volume and where his head is, and
 * stopSwimming is the single way out, used by Update and by scene wiring alike.
 */
#include "platform/combatkit/SwimmingAction.h"

namespace steppe {

STEPPE_COMPONENT(SwimmingAction)

void SwimmingAction::describe(Describe<SwimmingAction>& d) {
    d.field("waterTag", &SwimmingAction::waterTag);
    d.field("ignoredLayer", &SwimmingAction::ignoredLayer);
    d.field("headHeight", &SwimmingAction::headHeight);
    d.field("animator", &SwimmingAction::animator);
    d.field("swimBool", &SwimmingAction::swimBool);
    d.field("onEnterWater", &SwimmingAction::onEnterWater);
    d.field("onLeaveWater", &SwimmingAction::onLeaveWater);
    d.field("onUnderWater", &SwimmingAction::onUnderWater);
    d.field("onSurface", &SwimmingAction::onSurface);
    d.method("StopSwimming", &SwimmingAction::stopSwimming);
}

void SwimmingAction::OnTriggerEnter(Collider& other) {
    // While he swims, further volumes are ignored, so the first one entered is the one tracked
    // until he leaves it.
    if (water_.inWater() || !WaterContact::isWater(other, waterTag, ignoredLayer)) return;
    water_.enter(other);
    setSwimBool(true);
    onEnterWater.invoke();
}

void SwimmingAction::Update() {
    if (!water_.inWater()) return;
    if (!water_.stillInside(gameObject(), ignoredLayer)) {
        stopSwimming();
        return;
    }
    // With the object at height 2 and headHeight 1.6 the head is at 3.6: under a surface at 4,
    // above one at 3.5.
    bool under = transform().position().y + headHeight < water_.surface().value_or(0);
    // Only a crossing runs a list, not each frame spent on one side.
    if (under == underWater_) return;
    underWater_ = under;
    (under ? onUnderWater : onSurface).invoke();
}

void SwimmingAction::stopSwimming() {
    if (!water_.inWater()) return;
    // State is reset before the listeners run, so a nested stopSwimming returns at once. Leaving
    // while submerged runs onLeaveWater but not onSurface.
    water_.leave();
    underWater_ = false;
    setSwimBool(false);
    onLeaveWater.invoke();
}

void SwimmingAction::setSwimBool(bool value) {
    // A controller without the swim parameter is left alone, so the animation is optional.
    if (animator && animator->controller.findParameter(swimBool) >= 0) animator->setBool(swimBool, value);
}

} // namespace steppe
