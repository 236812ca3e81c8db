#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

class CanBari;

// The hero's facing aid: on an attack press, turns him to the nearest enemy within reach, starts the
// action bar's recharge display and names the enemy in focus for the enemy health bar.
class DusmanaBak : public Behaviour {
public:
    int range = 5;
    Ref<CanBari> theCM;
    // An enemy is in focus; read by the enemy health bar.
    bool see = false;
    // The enemy last focused; kept when focus is lost.
    ObjectRef Dusman;

    void Start() override;

    void DusmanaBaksin();
    void HorseEnemyHealthShow();
    GameObject* FindClosestEnemy() const;
    // The nearest object tagged "Enemy" to `from`: the smallest squared distance, the first in the
    // engine's list on a tie. The fighter controller takes its enemy by the same rule.
    static GameObject* FindClosestEnemy(const GameObject& from);

    static void describe(Describe<DusmanaBak>& d);
};

} // namespace steppe
