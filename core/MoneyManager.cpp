/*
 * Keeps the balance in step in three places: the field, the CurrentMoney key of the guarded store
 * and the texts. Start reads the key, or creates it with zero if it is missing; later changes
 * update the field first, then save and redraw.
 */
#include "core/MoneyManager.h"

#include "platform/engine/World.h"
#include "platform/storage/GuardedIntField.h"
#include "platform/storage/StoreService.h"

namespace steppe {

void MoneyManager::describe(Describe<MoneyManager>& d) {
    d.field("currentGold", &MoneyManager::currentGold);
    d.field("moneyText", &MoneyManager::moneyText);
    d.field("moneyText2", &MoneyManager::moneyText2);
    d.field("moneyText3", &MoneyManager::moneyText3);
    d.method("AddMoney", &MoneyManager::AddMoney);
    d.method("ReduceMoney", &MoneyManager::ReduceMoney);
}

void MoneyManager::Start() {
    GuardedStore& guarded = world().service<StoreService>().guarded();
    if (guarded.exists("CurrentMoney")) {
        currentGold = guarded.getInt("CurrentMoney");
    } else {
        currentGold = 0;
        guarded.setInt("CurrentMoney", 0);
    }
    ShowMoney();
}

void MoneyManager::AddMoney(int goToAdd) {
    currentGold += goToAdd;
    world().service<StoreService>().guarded().setInt("CurrentMoney", currentGold);
    ShowMoney();
}

// The caller must make sure the price is covered, since nothing here stops at zero: taking 50 from
// 30 gives -20.
void MoneyManager::ReduceMoney(int goToReduce) {
    currentGold -= goToReduce;
    world().service<StoreService>().guarded().setInt("CurrentMoney", currentGold);
    ShowMoney();
}

void MoneyManager::ShowMoney() {
    std::string shown = std::to_string(static_cast<int>(currentGold));
    // Empty slots are skipped, so a scene need not fill all three.
    for (auto* text : {&moneyText, &moneyText2, &moneyText3})
        if (*text) (*text)->setText(shown);
}

STEPPE_COMPONENT(MoneyManager)

} // namespace steppe
