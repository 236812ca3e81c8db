#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// Shows one of the three body armours on a character model: the shop's choice when it is created, any one
// on demand.
class ArmorSystem : public Behaviour {
public:
    ObjectRef Armor1_Upper, Armor1_Lower;
    ObjectRef Armor2_Upper, Armor2_Lower;
    ObjectRef Armor3_Upper, Armor3_Lower;

    void Awake() override;

    void SetDefaultArmor();
    void ShowArmor1();
    void ShowArmor2();
    void ShowArmor3();

    static void describe(Describe<ArmorSystem>& d);

private:
    void showArmor(int shown);
};

} // namespace steppe
