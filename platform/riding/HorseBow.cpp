/*
 * Turns the rider's buttons into an aiming state and arrows. Update settles the aim before it
 * looks at the shoot buttons, so pressing both in one frame shoots. The "Shoot" method reaches
 * shoot() directly, past the mounted and aiming checks, but the interval still holds.
 */
#include "platform/riding/HorseBow.h"

#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/riding/HorseController.h"

namespace steppe {

STEPPE_COMPONENT(HorseBow)

void HorseBow::describe(Describe<HorseBow>& d) {
    d.field("animator", &HorseBow::animator);
    d.field("arrow", &HorseBow::arrow);
    d.field("muzzle", &HorseBow::muzzle);
    d.field("arrowSpeed", &HorseBow::arrowSpeed).atLeast(0);
    d.field("arrowLifetime", &HorseBow::arrowLifetime).atLeast(0);
    d.field("shotInterval", &HorseBow::shotInterval).atLeast(0);
    d.field("aimButton", &HorseBow::aimButton);
    d.field("shootButton", &HorseBow::shootButton);
    d.field("altShootButton", &HorseBow::altShootButton);
    d.field("aimBool", &HorseBow::aimBool);
    d.field("shootTrigger", &HorseBow::shootTrigger);
    d.field("onShot", &HorseBow::onShot);
    d.method("Shoot", &HorseBow::shootByName);
}

void HorseBow::Update() {
    // Only a horse without a rider blocks the bow; when no HorseController is found, the buttons
    // work regardless.
    auto* horse = gameObject().getComponentInParent<HorseController>();
    if (horse && !horse->isMounted()) {
        setAiming(false);
        return;
    }
    Input& input = world().service<Input>();
    setAiming(input.virtualButton(aimButton));
    if (aiming_ && (input.virtualButtonDown(shootButton) || input.virtualButtonDown(altShootButton))) shoot();
}

void HorseBow::OnDisable() {
    setAiming(false);
}

void HorseBow::setAiming(bool aiming) {
    // The animator is touched only when the state changes. A missing parameter skips the
    // animation, yet the aim still counts.
    if (aiming == aiming_) return;
    aiming_ = aiming;
    if (animator && animator->controller.findParameter(aimBool) >= 0) animator->setBool(aimBool, aiming);
}

GameObject* HorseBow::shoot() {
    double now = world().time().time;
    // A refused call leaves lastShot_ alone, so with an interval of 0.5 a shot at 10.0 refuses
    // 10.3 and allows 10.5. The far negative starting value lets the first shot through.
    if (!arrow || now - lastShot_ < shotInterval) return nullptr;
    lastShot_ = now;
    const Transform& from = muzzle ? muzzle->transform() : transform();
    GameObject& copy = world().instantiate(*arrow, from.position(), from.rotation());
    // The template may be kept inactive; its copy must not be.
    copy.setActive(true);
    if (auto* body = copy.getComponent<Rigidbody>())
        body->velocity = from.forward().normalized() * arrowSpeed;
    // A lifetime of 0 schedules no removal, so the arrow stays.
    if (arrowLifetime > 0) world().destroy(copy, arrowLifetime);
    if (animator && animator->controller.findParameter(shootTrigger) >= 0) animator->setTrigger(shootTrigger);
    onShot.invoke(ObjectRef(copy));
    return &copy;
}

} // namespace steppe
