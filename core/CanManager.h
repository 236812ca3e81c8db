#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/localization/LocalizedString.h"
#include "platform/storage/GuardedInt.h"
#include "platform/ui/Text.h"

namespace steppe {

// Keeps the healing potions between scenes, refills the hero with one, and raises the hero's maximum health
// by the selected shield and armour in every level.
class CanManager : public Behaviour {
public:
    GuardedInt currentCan;
    Ref<Text> canText;
    Ref<Text> canText2;
    Ref<Text> canText3;
    ObjectRef Player;
    ObjectRef Bar;
    // The heads-up line for a potion that cannot heal, in the player's language; "Health is Full" unset.
    LocalizedString fullMessage;

    void Start() override;
    void AddCan(int goToAdd);
    void ReduceCan(int goToReduce);
    void CanFulle();
    void KalkanaGoreCanEkle();
    void ArmoraGoreCanEkle();

    static void describe(Describe<CanManager>& d);

private:
    void ShowCan();
};

} // namespace steppe
