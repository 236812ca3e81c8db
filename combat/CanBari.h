/*
 * Declares the component that other code drives through its public methods: a Saldiri call picks
 * an attack, Saldirma commits it, and BarUpdate redraws and decides whether the level ends.
 */
#pragma once

#include "core/SharedFlags.h"
#include "platform/engine/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace steppe {

class MoneyManager;

// The action bar: health and experience bars, special-attack recharge and the end-of-level menus.
class CanBari : public Behaviour, public CanBariShared {
public:
    Ref<Image> canbar;
    Ref<Image> exbar;
    float experienceBase = 10;
    ObjectRef Player;
    ObjectRef OverMenu;
    ObjectRef LevelMenu;
    ObjectRef EnemyHealth;
    Ref<MoneyManager> theMM;
    // Set when either menu opens, on a win as well as a loss.
    bool died = false;
    bool UseLevelSystem = true;
    Ref<Button> Saldir2;
    Ref<Button> Saldir3;
    Ref<Button> Saldir4;
    // Each Saldiri call sets its own flag and clears the other three; Saldirma clears them when
    // not mounted.
    bool Saldirim1 = false;
    bool Saldirim2 = false;
    bool Saldirim3 = false;
    bool Saldirim4 = false;

    void Start() override;

    void Saldiri1();
    void Saldiri2();
    void Saldiri3();
    void Saldiri4();
    void Saldirma();
    void BarUpdate();
    void ExpUpdate();
    void AddExp();
    void ExpFulle();
    void OverMenuAcTime(float time);
    void OverMenuAc();
    void LevelMenuAc();
    void LevelAtla();
    void Saldiri2Bitti();
    void Saldiri3Bitti();
    void Saldiri4Bitti();

    static void describe(Describe<CanBari>& d);

private:
    // Set at zero health and not reset by any method here.
    bool healthBarGone_ = false;
};

} // namespace steppe
