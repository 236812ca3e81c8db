/*
 * Pages through three heroes and stores the chosen one in the guarded store. The three flags hold
 * the hero on screen: the paging buttons read them to find the neighbour, and Secim reads them to
 * know what to store. Start opens on the stored hero, so a choice survives only if Secim ran
 * before the scene was left.
 */
#include "equipment/Choosen.h"

#include "core/Show.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

namespace steppe {

void Choosen::describe(Describe<Choosen>& d) {
    d.field("Tarvan", &Choosen::Tarvan);
    d.field("Selvar", &Choosen::Selvar);
    d.field("Kemrin", &Choosen::Kemrin);
    d.field("SecimButton", &Choosen::SecimButton).expected();
    d.field("Tarvans", &Choosen::Tarvans).expected();
    d.field("Selvars", &Choosen::Selvars).expected();
    d.field("Kemrins", &Choosen::Kemrins).expected();
    d.field("loadLevel", &Choosen::loadLevel);
    d.field("Yay1", &Choosen::Yay1);
    d.field("Yay2", &Choosen::Yay2);
    d.field("TarvanText", &Choosen::TarvanText);
    d.field("SelvarText", &Choosen::SelvarText);
    d.field("KemrinText", &Choosen::KemrinText);
    d.field("KemrinKilit", &Choosen::KemrinKilit).expected();
    d.method("ButtonSag", &Choosen::ButtonSag);
    d.method("ButtonSol", &Choosen::ButtonSol);
    d.method("TarvanSec", &Choosen::TarvanSec);
    d.method("SelvarSec", &Choosen::SelvarSec);
    d.method("KemrinSec", &Choosen::KemrinSec);
    d.method("Secim", &Choosen::Secim);
    d.method("GoScene", &Choosen::GoScene);
}

void Choosen::Start() {
    GuardedStore& guarded = world().service<StoreService>().guarded();
    // The stored hero.
    if (guarded.getInt("Selvar") == 1)
        SelvarSec();
    else if (guarded.getInt("Kemrin") == 1)
        KemrinSec();
    else
        TarvanSec();
    // Not offered again until the player pages.
    steppe::show(SecimButton, false);
    // The chosen bow's model.
    bool secondBow = guarded.getInt("Yay2") == 1 && Yay2;
    // With the Yay2 field empty, bow 1 shows even if the key reads 1, so the screen still has a
    // bow.
    steppe::show(Yay2, secondBow);
    steppe::show(Yay1, !secondBow);
}

// 0 Tarvan, 1 Selvar, 2 Kemrin.
void Choosen::show(int hero) {
    steppe::show(Tarvans, hero == 0);
    steppe::show(Selvars, hero == 1);
    steppe::show(Kemrins, hero == 2);
    steppe::show(TarvanText, hero == 0);
    steppe::show(SelvarText, hero == 1);
    steppe::show(KemrinText, hero == 2);
    // Set on every page turn, so exactly one flag is true for 0 to 2.
    Tarvan = hero == 0;
    Selvar = hero == 1;
    Kemrin = hero == 2;
}

void Choosen::TarvanSec() {
    show(0);
    steppe::show(SecimButton, true);
}

void Choosen::SelvarSec() {
    show(1);
    steppe::show(SecimButton, true);
}

// A locked Kemrin can still be looked at: the lock shows and the select button stays hidden.
void Choosen::KemrinSec() {
    show(2);
    bool open = world().service<StoreService>().guarded().getInt("Level20") == 1;
    steppe::show(KemrinKilit, !open);
    steppe::show(SecimButton, open);
}

// The else matters, since each call changes the flags: with plain ifs, one press on Tarvan would
// run through Selvar and Kemrin and end on Tarvan again.
void Choosen::ButtonSag() {
    if (Tarvan)
        SelvarSec();
    else if (Selvar)
        KemrinSec();
    else if (Kemrin)
        TarvanSec();
}

void Choosen::ButtonSol() {
    if (Tarvan)
        KemrinSec();
    else if (Selvar)
        TarvanSec();
    else if (Kemrin)
        SelvarSec();
}

void Choosen::Secim() {
    GuardedStore& guarded = world().service<StoreService>().guarded();
    // A locked Kemrin is never stored, whatever button reaches this.
    if (Kemrin && guarded.getInt("Level20") != 1) return;
    // Before any page is shown no flag is set, and writing would put 0 in all three keys.
    if (!Tarvan && !Selvar && !Kemrin) return;
    // All three keys are written, so the former hero is cleared. Start tests Selvar first: a 1
    // left there would win over a newly chosen Kemrin.
    guarded.setInt("Kemrin", Kemrin ? 1 : 0);
    guarded.setInt("Tarvan", Tarvan ? 1 : 0);
    guarded.setInt("Selvar", Selvar ? 1 : 0);
    steppe::show(SecimButton, false);
}

void Choosen::GoScene() {
    world().scenes().loadScene(loadLevel);
}

STEPPE_COMPONENT(Choosen)

} // namespace steppe
