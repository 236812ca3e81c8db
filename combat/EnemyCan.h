#pragma once

#include "platform/combatkit/Health.h"
#include "platform/engine/Behaviour.h"
#include "platform/ui/Image.h"

namespace steppe {

class DusmanaBak;

// The enemy health bar of the heads-up display: the health fraction of the enemy the hero faces.
class EnemyCan : public Behaviour {
public:
    Ref<Image> canbar;
    // Shown fraction; 0 when there is no target.
    float healthPercentage = 0;
    Ref<Health> target;
    Ref<DusmanaBak> player;
    // The bar's root, shown and hidden.
    ObjectRef Enemmi;

    void Start() override;

    void EnemyHeal();
    void Takip();

    static void describe(Describe<EnemyCan>& d);
};

} // namespace steppe
