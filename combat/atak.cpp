/*
 * Passes the weapon's contacts on to the fighter. Awake turns the capsule off, looks the fighter
 * up and schedules two delayed calls by the names given in describe: the capsule comes on after
 * 2.5 seconds, and the lookup is repeated after 0.1.
 */
#include "combat/atak.h"

#include "combat/Figher.h"
#include "combat/ThirdPersonController.h"
#include "platform/engine/World.h"
#include "platform/physics/CapsuleCollider.h"

namespace steppe {

void atak::describe(Describe<atak>& d) {
    d.looksForTag("Enemy");
    d.field("Player", &atak::Player);
    d.method("OnCapsul", &atak::OnCapsul);
    d.method("Takip", &atak::Takip);
}

void atak::Awake() {
    // The blade stays harmless while the level settles in.
    if (auto* capsule = getComponent<CapsuleCollider>()) capsule->setEnabled(false);
    Player = world().findObjectOfType<Figher>();
    invoke("OnCapsul", 2.5);
    invoke("Takip", 0.1);
}

void atak::OnCapsul() {
    if (auto* capsule = getComponent<CapsuleCollider>()) capsule->setEnabled(true);
}

void atak::Takip() {
    Player = world().findObjectOfType<Figher>();
}

void atak::OnTriggerEnter(Collider& other) {
    // The attack flag is read through the class, so no controller object has to be found here.
    if (!other.gameObject().compareTag("Enemy") || !ThirdPersonController::attack) return;
    if (!Player) return;
    if (Figher::Mounted) {
        Player->VurusHorse();
    } else {
        world().log().info("değdi");
        Player->Vurus();
    }
}

STEPPE_COMPONENT(atak)

} // namespace steppe
