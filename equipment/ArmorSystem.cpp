/*
 * Switches the models of three armours on and off. Awake turns the stored choice into a number
 * from 1 to 3, the ShowArmor methods pass a fixed one, and both routes end in showArmor. Showing
 * an armour changes the scene objects only; the store is read but not written.
 */
#include "equipment/ArmorSystem.h"

#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

namespace steppe {

void ArmorSystem::describe(Describe<ArmorSystem>& d) {
    d.field("Armor1_Upper", &ArmorSystem::Armor1_Upper);
    d.field("Armor1_Lower", &ArmorSystem::Armor1_Lower);
    d.field("Armor2_Upper", &ArmorSystem::Armor2_Upper);
    d.field("Armor2_Lower", &ArmorSystem::Armor2_Lower);
    d.field("Armor3_Upper", &ArmorSystem::Armor3_Upper);
    d.field("Armor3_Lower", &ArmorSystem::Armor3_Lower);
    d.method("SetDefaultArmor", &ArmorSystem::SetDefaultArmor);
    d.method("ShowArmor1", &ArmorSystem::ShowArmor1);
    d.method("ShowArmor2", &ArmorSystem::ShowArmor2);
    d.method("ShowArmor3", &ArmorSystem::ShowArmor3);
}

void ArmorSystem::Awake() {
    SetDefaultArmor();
}

void ArmorSystem::SetDefaultArmor() {
    PlainStore& plain = world().service<StoreService>().plain();
    // Armor2 wins if both keys read 1, the same order in which CanManager picks the armour bonus,
    // so model and bonus agree. Armour 1 is the fallback and needs no key.
    if (plain.getInt("Armor2") == 1)
        showArmor(2);
    else if (plain.getInt("Armor3") == 1)
        showArmor(3);
    else
        showArmor(1);
}

void ArmorSystem::ShowArmor1() {
    showArmor(1);
}

void ArmorSystem::ShowArmor2() {
    showArmor(2);
}

void ArmorSystem::ShowArmor3() {
    showArmor(3);
}

// Both pieces of one armour shown, those of the other two hidden.
void ArmorSystem::showArmor(int shown) {
    // The argument must be 1 to 3 because it indexes this table less one: 2 takes row 1, the
    // Armor2 pair.
    const ObjectRef* pieces[3][2] = {
        {&Armor1_Upper, &Armor1_Lower}, {&Armor2_Upper, &Armor2_Lower}, {&Armor3_Upper, &Armor3_Lower}};
    for (const ObjectRef* piece : pieces[shown - 1])
        if (*piece) (*piece)->setActive(true);
    for (int armor = 1; armor <= 3; ++armor)
        if (armor != shown)
            for (const ObjectRef* piece : pieces[armor - 1])
                if (*piece) (*piece)->setActive(false);
}

STEPPE_COMPONENT(ArmorSystem)

} // namespace steppe
