#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// A short burst of blood when an enemy enters its trigger volume. It always plays: no stored key turns it
// off (the soldiers' own blood is the one a setting can hide).
class BloodEffect : public Behaviour {
public:
    // Carries the blood particle system.
    ObjectRef blood;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    static void describe(Describe<BloodEffect>& d);

private:
    Routine EmissionOff();
};

} // namespace steppe
