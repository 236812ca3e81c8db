#pragma once

#include "platform/animation/Animator.h"
#include "platform/combatkit/WaterContact.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/EventList.h"

#include <string>

namespace steppe {

// The hero swims while he is in a water volume: a trigger tagged `waterTag`. Entering runs `onEnterWater`,
// leaving `onLeaveWater`; while swimming, the head (`headHeight` above the object) going below the surface
// runs `onUnderWater` and coming up again `onSurface`. The game's weapon switch hooks these lists.
class SwimmingAction : public Behaviour {
public:
    std::string waterTag = "Water";
    // Water on this layer is not swum in (empty: none is ignored).
    std::string ignoredLayer;
    float headHeight = 1.6f;
    Ref<Animator> animator;
    std::string swimBool = "Swim";
    EventList onEnterWater;
    EventList onLeaveWater;
    EventList onUnderWater;
    EventList onSurface;

    bool isSwimming() const { return water_.inWater(); }
    bool isUnderWater() const { return underWater_; }
    // Ends the swim state as leaving the water would.
    void stopSwimming();

    void OnTriggerEnter(Collider& other) override;
    void Update() override;

    static void describe(Describe<SwimmingAction>& d);

private:
    void setSwimBool(bool value);

    WaterContact water_;
    bool underWater_ = false;
};

} // namespace steppe
