/*
 * Keeps the arrow stock and the aim state of the level. The stock lives in currentOk and is copied
 * to the store key "CurrentArrow" and to three texts, so a change must update all of them. Aiming
 * has two separate flags: Aim stands for the screen layout, switched by AimChanger, and isInUse
 * for the held "LT" button, switched by AimBut. AimFalser and running out of arrows in
 * HorseAddArrow bring both back to rest.
 */
#include "combat/ArrowManager.h"

#include "core/SharedFlags.h"
#include "core/Show.h"
#include "platform/combatkit/ItemManager.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/storage/GuardedIntField.h"
#include "platform/storage/StoreService.h"

namespace steppe {

void ArrowManager::describe(Describe<ArrowManager>& d) {
    d.field("currentOk", &ArrowManager::currentOk);
    d.field("ArrowText", &ArrowManager::ArrowText);
    d.field("ArrowText2", &ArrowManager::ArrowText2);
    d.field("ArrowText3", &ArrowManager::ArrowText3);
    d.field("Aim", &ArrowManager::Aim);
    d.field("isInUse", &ArrowManager::isInUse);
    d.field("Player", &ArrowManager::Player);
    d.field("id", &ArrowManager::id);
    d.field("amount", &ArrowManager::amount);
    d.field("autoEquip", &ArrowManager::autoEquip);
    d.field("AimButton", &ArrowManager::AimButton);
    d.field("OkYetersiz", &ArrowManager::OkYetersiz);
    d.field("Normal1", &ArrowManager::Normal1);
    d.field("Normal2", &ArrowManager::Normal2);
    d.field("Normal3", &ArrowManager::Normal3);
    d.field("Normal4", &ArrowManager::Normal4);
    d.field("Normal5", &ArrowManager::Normal5);
    d.field("EnvanterButton", &ArrowManager::EnvanterButton);
    d.field("EnvanterArka", &ArrowManager::EnvanterArka);
    d.method("AddArrow", &ArrowManager::AddArrow);
    d.method("ReduceArrow", &ArrowManager::ReduceArrow);
    d.method("AimFalse", &ArrowManager::AimFalse);
    d.method("AimChanger", &ArrowManager::AimChanger);
    d.method("AimBut", &ArrowManager::AimBut);
    d.method("AimFalser", &ArrowManager::AimFalser);
    d.method("HorseAddArrow", &ArrowManager::HorseAddArrow);
    d.method("OyunaOkEkle", &ArrowManager::OyunaOkEkle);
    d.method("SilahEkle", &ArrowManager::SilahEkle);
    d.method("BtnUse", &ArrowManager::BtnUse);
    d.method("BtnDontUse2Second", &ArrowManager::BtnDontUse2Second);
    d.method("InputReset", &ArrowManager::InputReset);
}

namespace {

void showStock(const ArrowManager& m) {
    std::string shown = std::to_string(static_cast<int>(m.currentOk));
    for (const Ref<Text>* text : {&m.ArrowText, &m.ArrowText2, &m.ArrowText3})
        if (*text) (*text)->setText(shown);
}

void writeStock(World& world, int stock) {
    world.service<StoreService>().guarded().setInt("CurrentArrow", stock);
}

// The buttons of the normal layout, hidden while aiming.
void showNormalLayout(const ArrowManager& m, bool shown) {
    show(m.Normal1, shown);
    show(m.Normal2, shown);
    show(m.Normal3, shown);
    show(m.Normal4, shown);
    show(m.EnvanterButton, shown);
    show(m.Normal5, shown);
}

} // namespace

void ArrowManager::Start() {
    GuardedStore& guarded = world().service<StoreService>().guarded();
    // Only a missing key gives the starting 100 arrows; a stored 0 stays 0, so a player who ran
    // out is not refilled by starting again.
    if (guarded.exists("CurrentArrow")) {
        currentOk = guarded.getInt("CurrentArrow");
    } else {
        currentOk = 100;
        guarded.setInt("CurrentArrow", 100);
    }
    showStock(*this);
    Aim = false;
    // Lets go of "LT", and InputReset of "RB" and "RT", so the level does not begin with a button
    // held.
    AimFalse();
    InputReset();
}

void ArrowManager::AddArrow(int goToAdd) {
    currentOk += goToAdd;
    writeStock(world(), currentOk);
    showStock(*this);
}

void ArrowManager::ReduceArrow(int goToReduce) {
    // Arrows are spent only in the aim layout; a call outside it changes nothing.
    if (!Aim) return;
    currentOk -= goToReduce;
    writeStock(world(), currentOk);
    showStock(*this);
}

void ArrowManager::AimFalse() {
    world().service<Input>().releaseVirtualButton("LT");
    isInUse = false;
}

void ArrowManager::AimChanger() {
    // This test bars leaving the aim layout as well as entering it. AimFalser has no such test and
    // can still end the aim.
    if (currentOk <= 0 || SilahShared::Swimmming) return;
    if (Aim) {
        Aim = false;
        showNormalLayout(*this, true);
    } else {
        Aim = true;
        showNormalLayout(*this, false);
        // The inventory panel would lie over the aim layout, so entering the aim closes it.
        if (EnvanterArka) {
            EnvanterArka->setActive(false);
            MissionShared::Acik2 = true;
        }
    }
}

void ArrowManager::AimBut() {
    if (AimButton) {
        // Locked for half a second, until BtnUse runs, so that a quick second tap does not undo
        // the first.
        AimButton->setInteractable(false);
        invoke("BtnUse", 0.5);
    }
    // Reads the stored stock, not currentOk; the two agree because the methods here that change
    // the stock also write it.
    int stored = world().service<StoreService>().guarded().getInt("CurrentArrow");
    if (stored > 0 && !SilahShared::Swimmming) {
        Input& input = world().service<Input>();
        if (isInUse) {
            input.releaseVirtualButton("LT");
            isInUse = false;
        } else {
            input.pressVirtualButton("LT");
            isInUse = true;
        }
    }
    // Tested apart from swimming, so the notice for an empty stock shows in the water too.
    if (stored <= 0) show(OkYetersiz, true);
}

void ArrowManager::AimFalser() {
    // Outside the aim layout this does nothing; inside it, the layout, both flags and the button
    // are reset together.
    if (!Aim) return;
    Aim = false;
    showNormalLayout(*this, true);
    isInUse = false;
    world().service<Input>().releaseVirtualButton("LT");
}

void ArrowManager::HorseAddArrow(int goToAdd) {
    // A negative goToAdd spends arrows: with 1 left, -1 gives 0, which goes on to close the aim
    // and show the notice. Outside the aim the stock stays as it is and only the text is
    // refreshed.
    if (Aim) {
        currentOk += goToAdd;
        writeStock(world(), currentOk);
    }
    showStock(*this);
    if (currentOk > 0) return;
    // Running out leaves the aim layout whole: pressing "LT" here would hold the aim with no arrows, and
    // the attack buttons would stay hidden for the rest of the level.
    if (Aim) {
        Aim = false;
        if (isInUse) {
            world().service<Input>().releaseVirtualButton("LT");
            isInUse = false;
        }
        showNormalLayout(*this, true);
    }
    show(OkYetersiz, true);
}

void ArrowManager::OyunaOkEkle() {
    // Replaces the stock instead of adding to it: 80 arrows become 50, and so do 10.
    currentOk = 50;
    writeStock(world(), 50);
    showStock(*this);
    // SilahEkle takes its item from these fields, so they must be set before the call, and they
    // keep these values afterwards.
    id = 21;
    amount = 9999;
    SilahEkle();
}

void ArrowManager::SilahEkle() {
    // Without a Player object, or an ItemManager on it, no item is added and the call passes
    // quietly.
    if (!Player) return;
    if (auto* items = Player->getComponent<ItemManager>()) items->addItemLater(id, amount, autoEquip);
}

void ArrowManager::BtnUse() {
    if (AimButton) AimButton->setInteractable(true);
}

// A longer lock than the one in AimBut, two seconds, ended by the same BtnUse.
void ArrowManager::BtnDontUse2Second() {
    if (AimButton) AimButton->setInteractable(false);
    invoke("BtnUse", 2);
}

void ArrowManager::InputReset() {
    Input& input = world().service<Input>();
    input.releaseVirtualButton("RB");
    input.releaseVirtualButton("RT");
}

STEPPE_COMPONENT(ArrowManager)

} // namespace steppe
