#pragma once

#include "platform/animation/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/EventList.h"

#include <string>

namespace steppe {

// The bow used from the saddle. While the horse has a rider, holding `aimButton` aims (the animator's
// bool `aimBool`) and a press of `shootButton` or `altShootButton` while aiming shoots. A shot copies the
// `arrow` template at `muzzle`, sends it along the muzzle's forward at `arrowSpeed`, removes it
// `arrowLifetime` seconds later and runs `onShot` with the copy.
class HorseBow : public Behaviour {
public:
    Ref<Animator> animator;
    ObjectRef arrow;
    ObjectRef muzzle; // this object when unset
    float arrowSpeed = 23.5f;
    float arrowLifetime = 3;
    float shotInterval = 0.5f;
    std::string aimButton = "LT";
    std::string shootButton = "RB";
    std::string altShootButton = "RT";
    std::string aimBool = "Aim";
    std::string shootTrigger = "Shoot";
    EventList onShot;

    bool isAiming() const { return aiming_; }
    // The copy, or null without an arrow or before the interval has passed.
    GameObject* shoot();

    void OnDisable() override;
    void Update() override;

    static void describe(Describe<HorseBow>& d);

private:
    void setAiming(bool aiming);
    void shootByName() { shoot(); }

    bool aiming_ = false;
    double lastShot_ = -1e9;
};

} // namespace steppe
