/*
 * Takes the arrow damage from the guarded store at start, then routes solid and trigger contacts
 * alike through one tag check to the Health on this same object.
 */
#include "characters/ArrowDamagesHealth.h"

#include "characters/ArrowDamage.h"
#include "platform/combatkit/Health.h"
#include "platform/engine/World.h"
#include "platform/physics/Collision.h"
#include "platform/storage/StoreService.h"

namespace steppe {

void ArrowDamagesHealth::describe(Describe<ArrowDamagesHealth>& d) {
    d.field("ArrowDamage", &ArrowDamagesHealth::ArrowDamage);
}

// Worked out once, before the first frame, as the soldiers do.
void ArrowDamagesHealth::Start() {
    // Replaces any value the scene gave the field; a store flag changed later has no effect here.
    ArrowDamage = arrowDamage(world().service<StoreService>().guarded());
}

void ArrowDamagesHealth::OnCollisionEnter(Collision& collision) {
    if (GameObject* other = collision.gameObject()) arrowHit(*other);
}

void ArrowDamagesHealth::OnTriggerEnter(Collider& other) {
    arrowHit(other.gameObject());
}

void ArrowDamagesHealth::arrowHit(const GameObject& other) {
    if (!other.compareTag("Arrow")) return;
    // An object without Health takes the hit with no effect.
    if (auto* health = getComponent<Health>()) health->takeDamage(static_cast<float>(ArrowDamage));
}

STEPPE_COMPONENT(ArrowDamagesHealth)

} // namespace steppe
