#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// Scene wiring for an animal the hero hunts: each of the hero's arrows that strikes it costs its combat-kit
// Health what the arrow costs an enemy soldier.
class ArrowDamagesHealth : public Behaviour {
public:
    int ArrowDamage = 0;

    void Start() override;
    void OnCollisionEnter(Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    static void describe(Describe<ArrowDamagesHealth>& d);

private:
    void arrowHit(const GameObject& other);
};

} // namespace steppe
