#pragma once

#include "platform/engine/EventList.h"
#include "platform/physics/BoxCollider.h"

#include <vector>

namespace steppe {

// A weapon's trigger box. While it is on (enabled on an active object) it strikes each object it touches
// once: that object's Health takes `damage` and `onStrike` runs with the struck object. Switching it on
// re-arms it, also when it is on already: as switching it off and on, it strikes again whatever it touches
// then. It holds a box collider itself, so code that switches a box collider on and off switches the hit box.
class HitBox : public BoxCollider {
public:
    HitBox();

    float damage = 10;
    // Only objects with this tag are struck; empty strikes any.
    std::string targetTag;
    EventList onStrike;

    void switchOn();
    void switchOff() { setEnabled(false); }
    bool isOn() const { return isActiveAndEnabled(); }

    void OnEnable() override;
    void OnTriggerEnter(Collider& other) override;

    static void describe(Describe<HitBox>& d);

private:
    std::vector<ObjectRef> struck_;
};

} // namespace steppe
