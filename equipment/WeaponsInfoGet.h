/*
 * Declares a component that holds one item's words in six languages side by side and shows one
 * language at a time.
 */
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/ui/Text.h"

#include <string>

namespace steppe {

// An item's information panel in the shop: name, header, description, damage and defence, in the chosen
// language.
class WeaponsInfoGet : public Behaviour {
public:
    std::string itemNameTr;
    std::string itemNameEng;
    std::string itemNameRus;
    std::string itemNameEsp;
    std::string itemNameArb;
    std::string itemNameUrdu;
    Ref<Text> InfoText;
    Ref<Text> DamageText;
    // A new number here reaches the screen only through ChangeTextDisplay.
    int DamageValue = 0;
    int DefenceValue = 0;
    Ref<Text> DefenceText;
    Ref<Text> ItemNameText;
    Ref<Text> ItemNameHeaderText;
    // The description in each language; info() chooses among these as itemName() does among the
    // names above.
    std::string Tr;
    std::string Eng;
    std::string Rus;
    std::string Esp;
    std::string Arb;
    std::string Urdu;

    void Start() override;
    void OnEnable() override;
    void ChangeTextDisplay();
    void ChangeItemText();
    void ChangeInfoText();

    static void describe(Describe<WeaponsInfoGet>& d);

private:
    const std::string& itemName();
    const std::string& info();
};

} // namespace steppe
