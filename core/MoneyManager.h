#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/storage/GuardedInt.h"
#include "platform/ui/Text.h"

namespace steppe {

// Keeps the player's money between scenes: shows it in up to three texts and writes every change to the
// guarded store.
class MoneyManager : public Behaviour {
public:
    GuardedInt currentGold;
    Ref<Text> moneyText;
    Ref<Text> moneyText2;
    Ref<Text> moneyText3;

    void Start() override;
    void AddMoney(int goToAdd);
    void ReduceMoney(int goToReduce);

    static void describe(Describe<MoneyManager>& d);

private:
    void ShowMoney();
};

} // namespace steppe
