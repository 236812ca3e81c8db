#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

#include <string>

namespace steppe {

// The hero-selection screen: pages through Tarvan, Selvar and Kemrin (locked until level 20 is open) and
// stores the one chosen.
class Choosen : public Behaviour {
public:
    bool Tarvan = false;
    bool Selvar = false;
    bool Kemrin = false;
    ObjectRef SecimButton;
    ObjectRef Tarvans;
    ObjectRef Selvars;
    ObjectRef Kemrins;
    std::string loadLevel;
    ObjectRef Yay1;
    ObjectRef Yay2;
    ObjectRef TarvanText;
    ObjectRef SelvarText;
    ObjectRef KemrinText;
    ObjectRef KemrinKilit;

    void Start() override;
    void ButtonSag();
    void ButtonSol();
    void TarvanSec();
    void SelvarSec();
    void KemrinSec();
    void Secim();
    void GoScene();

    static void describe(Describe<Choosen>& d);

private:
    void show(int hero);
};

} // namespace steppe
