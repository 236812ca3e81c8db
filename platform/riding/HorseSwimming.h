#pragma once

#include "platform/animation/Animator.h"
#include "platform/combatkit/WaterContact.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/EventList.h"

#include <string>

namespace steppe {

// The horse swims while it is in a water volume (a trigger tagged `waterTag`): `onSwimStart` runs when it
// goes in, `onSwimStop` when it comes out. The game's weapon switch hooks both.
class HorseSwimming : public Behaviour {
public:
    std::string waterTag = "Water";
    std::string ignoredLayer; // water on this layer is not swum in; empty ignores none
    Ref<Animator> animator;
    std::string swimBool = "Swim";
    EventList onSwimStart;
    EventList onSwimStop;

    bool isSwimming() const { return water_.inWater(); }
    void stopSwimming();

    void OnTriggerEnter(Collider& other) override;
    void Update() override;

    static void describe(Describe<HorseSwimming>& d);

private:
    void setSwimBool(bool value);

    WaterContact water_;
};

} // namespace steppe
