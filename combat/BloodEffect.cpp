#include "combat/BloodEffect.h"

#include "platform/engine/World.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider.h"

namespace steppe {

void BloodEffect::describe(Describe<BloodEffect>& d) {
    d.field("blood", &BloodEffect::blood).expected();
}

namespace {

void setEmission(const ObjectRef& blood, bool on) {
    if (!blood) return;
    if (auto* particles = blood->getComponent<ParticleSystem>()) particles->SetEmission(on);
}

} // namespace

void BloodEffect::Start() {
    setEmission(blood, false);
}

void BloodEffect::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Enemy")) return;
    setEmission(blood, true);
    // Each entry ends its own burst, so overlapping entries switch it off more than once.
    startRoutine(EmissionOff());
}

Routine BloodEffect::EmissionOff() {
    co_await wait(0.4);
    setEmission(blood, false);
}

STEPPE_COMPONENT(BloodEffect)

} // namespace steppe
