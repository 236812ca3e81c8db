#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

class Gorev;

// The loadout at level start: the chosen hero's body and the models of the chosen sword, shield, bow and
// companion; and the inventory panel's two modes, sword (sword, shield and the sword attack buttons) and
// bow (bow, quiver and the bow button).
class Envanter : public Behaviour {
public:
    ObjectRef Tarvan, Selvar, Kemrin;
    ObjectRef Yay1, Yay2, YayCantasi;
    ObjectRef Kilic1, Kilic2, Kilic3, Kilic4, Kilic5, Kilic6, Kilic7, Kilic8, Kilic9;
    ObjectRef Kalkan1, Kalkan2, Kalkan3, Kalkan4, Kalkan5, Kalkan6, Kalkan7;
    ObjectRef Bozkurt;
    ObjectRef SaldirYay;
    ObjectRef SaldirKilic;
    ObjectRef Saldir2, Saldir3, Saldir4;
    Ref<Gorev> Gorevix;

    void Start() override;

    void KiliciSec();
    void YayiSec();

    static void describe(Describe<Envanter>& d);
};

} // namespace steppe
