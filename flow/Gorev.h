#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// The in-level panels: mission, map and inventory, each toggled by its own flag; and the companion wolf.
class Gorev : public Behaviour {
public:
    bool BozkurtAcik = false;
    ObjectRef Bozkurt;
    ObjectRef GorevMenu;
    ObjectRef HaritaMenu;
    ObjectRef EnvanterMenu;
    // Each true while its panel is closed, so the next toggle opens it.
    bool Acik = false;
    bool Acik2 = false;
    bool Acik3 = false;

    void Start() override;
    void GorevGir();
    void GorevAc();
    void GorevKapat();
    void HaritaAc();
    void HaritaKapat();
    void EnvanterAc();
    void EnvanterKapat();

    static void describe(Describe<Gorev>& d);
};

} // namespace steppe
