#pragma once

#include "platform/animation/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/EventList.h"

#include <string>

namespace steppe {

// The hero's bow. Holding the virtual button `aimButton` aims (the animator's bool `aimBool`); while
// aiming, a press of `shootButton` or `altShootButton` shoots: the animator's trigger `shootTrigger`, one
// of the carried `arrowItem` when that is set, and `onShoot`. Shots are at least `shotInterval` apart.
class BowController : public Behaviour {
public:
    Ref<Animator> animator;
    std::string aimButton = "LT";
    std::string shootButton = "RB";
    std::string altShootButton = "RT";
    std::string aimBool = "Aim";
    std::string shootTrigger = "Shoot";
    float shotInterval = 0.5f;
    // An item id whose carried amount each shot spends (the hero's ItemManager); -1 shoots for free.
    int arrowItem = -1;
    EventList onAimStart;
    EventList onAimEnd;
    EventList onShoot;

    bool isAiming() const { return aiming_; }
    // False when the interval has not passed or no arrow is carried.
    bool shoot();

    void OnDisable() override;
    void Update() override;

    static void describe(Describe<BowController>& d);

private:
    void setAiming(bool aiming);
    void shootByName() { shoot(); }

    bool aiming_ = false;
    double lastShot_ = -1e9;
};

} // namespace steppe
