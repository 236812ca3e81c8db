#include "combat/AimCrosshair.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

namespace steppe {

void AimCrosshair::describe(Describe<AimCrosshair>& d) {
    d.field("arrows", &AimCrosshair::arrows).required();
}

void AimCrosshair::LateUpdate() {
    const bool aiming = arrows && arrows->Aim;
    // Pictures switched rather than objects, so the trace hears nothing of it.
    for (Image* picture : gameObject().getComponentsInChildren<Image>(true))
        if (picture->enabled() != aiming) picture->setEnabled(aiming);
    if (auto* own = gameObject().getComponent<Image>(); own && own->enabled() != aiming)
        own->setEnabled(aiming);
}

STEPPE_COMPONENT(AimCrosshair)

} // namespace steppe
