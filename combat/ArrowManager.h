/*
 * Holds the arrow count beside two aim flags that change separately, so code that ends aiming has
 * to settle both.
 */
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/storage/GuardedInt.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace steppe {

// The arrow stock, its texts, and the switch between the normal and the aim layout of the touch controls.
class ArrowManager : public Behaviour {
public:
    // Mirrors the saved "CurrentArrow" value; code that changes it must write the store too, since
    // AimBut reads the store.
    GuardedInt currentOk;
    Ref<Text> ArrowText;
    Ref<Text> ArrowText2;
    Ref<Text> ArrowText3;
    // The aim layout is showing.
    bool Aim = false;
    // The virtual "LT" button is held down.
    bool isInUse = false;
    ObjectRef Player;
    // Item arguments for SilahEkle; OyunaOkEkle overwrites id and amount.
    int id = 0;
    int amount = 0;
    bool autoEquip = false;
    Ref<Button> AimButton;
    ObjectRef OkYetersiz;
    ObjectRef Normal1;
    ObjectRef Normal2;
    ObjectRef Normal3;
    ObjectRef Normal4;
    ObjectRef Normal5;
    ObjectRef EnvanterButton;
    ObjectRef EnvanterArka;

    void Start() override;

    void AddArrow(int goToAdd);
    void ReduceArrow(int goToReduce);
    void AimFalse();
    void AimChanger();
    void AimBut();
    void AimFalser();
    void HorseAddArrow(int goToAdd);
    void OyunaOkEkle();
    void SilahEkle();
    void BtnUse();
    void BtnDontUse2Second();
    void InputReset();

    static void describe(Describe<ArrowManager>& d);
};

} // namespace steppe
