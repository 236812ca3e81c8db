/*
 * Passes a trigger entry up to the Geyik on the parent object, and does nothing without one.
 */
#include "characters/ColDetect.h"

#include "characters/Geyik.h"
#include "platform/physics/Collider.h"

namespace steppe {

void ColDetect::describe(Describe<ColDetect>& d) {
    d.field("sag", &ColDetect::sag);
    d.field("sol", &ColDetect::sol);
}

void ColDetect::OnTriggerEnter(Collider& other) {
    GameObject* parent = transform().parent();
    Geyik* deer = parent ? parent->getComponent<Geyik>() : nullptr;
    if (!deer) return;
    // Called for whatever enters, hero or not; only Sol and Sag depend on who it is.
    deer->Yenile();
    const GameObject& entering = other.gameObject();
    if (entering.name() == "Player" || entering.compareTag("Player")) {
        // The flags are independent: with both set, Sol runs before Sag.
        if (sol) deer->Sol();
        if (sag) deer->Sag();
    }
    deer->Yenile();
}

STEPPE_COMPONENT(ColDetect)

} // namespace steppe
