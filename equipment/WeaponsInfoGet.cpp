/*
 * Shows an item's name, description, damage and defence, with the name and description picked from
 * six languages by the stored choice. Enabling the object refreshes the name, its header and the
 * description, but not the two numbers. Those are written only by ChangeTextDisplay, which
 * refreshes the texts as well, so it is the call to make after the item's values change.
 */
#include "equipment/WeaponsInfoGet.h"

#include "core/TextLanguage.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

#include <string>

namespace steppe {

void WeaponsInfoGet::describe(Describe<WeaponsInfoGet>& d) {
    d.field("itemNameTr", &WeaponsInfoGet::itemNameTr);
    d.field("itemNameEng", &WeaponsInfoGet::itemNameEng);
    d.field("itemNameRus", &WeaponsInfoGet::itemNameRus);
    d.field("itemNameEsp", &WeaponsInfoGet::itemNameEsp);
    d.field("itemNameArb", &WeaponsInfoGet::itemNameArb);
    d.field("itemNameUrdu", &WeaponsInfoGet::itemNameUrdu);
    d.field("InfoText", &WeaponsInfoGet::InfoText);
    d.field("DamageText", &WeaponsInfoGet::DamageText);
    d.field("DamageValue", &WeaponsInfoGet::DamageValue);
    d.field("DefenceValue", &WeaponsInfoGet::DefenceValue);
    d.field("DefenceText", &WeaponsInfoGet::DefenceText);
    d.field("ItemNameText", &WeaponsInfoGet::ItemNameText);
    d.field("ItemNameHeaderText", &WeaponsInfoGet::ItemNameHeaderText);
    d.field("Tr", &WeaponsInfoGet::Tr);
    d.field("Eng", &WeaponsInfoGet::Eng);
    d.field("Rus", &WeaponsInfoGet::Rus);
    d.field("Esp", &WeaponsInfoGet::Esp);
    d.field("Arb", &WeaponsInfoGet::Arb);
    d.field("Urdu", &WeaponsInfoGet::Urdu);
    d.method("ChangeTextDisplay", &WeaponsInfoGet::ChangeTextDisplay);
    d.method("ChangeItemText", &WeaponsInfoGet::ChangeItemText);
    d.method("ChangeInfoText", &WeaponsInfoGet::ChangeInfoText);
}

// The language keys are read at every call, so a language changed meanwhile shows at the next refresh.
const std::string& WeaponsInfoGet::itemName() {
    // The order of languages must match the list in info(): swapping two entries in only one of
    // them would show a name in one language beside a description in another.
    return inChosenLanguage(
        world().service<StoreService>().plain(),
        {&itemNameTr, &itemNameEng, &itemNameRus, &itemNameEsp, &itemNameArb, &itemNameUrdu});
}

const std::string& WeaponsInfoGet::info() {
    return inChosenLanguage(world().service<StoreService>().plain(), {&Tr, &Eng, &Rus, &Esp, &Arb, &Urdu});
}

void WeaponsInfoGet::Start() {
    // The header follows only at the next ChangeItemText.
    if (ItemNameText) ItemNameText->setText(itemName());
}

void WeaponsInfoGet::OnEnable() {
    ChangeItemText();
    ChangeInfoText();
}

void WeaponsInfoGet::ChangeItemText() {
    if (ItemNameText) ItemNameText->setText(itemName());
    // The header copies what the name text now holds, so the name has to be written first. Without
    // a name text the header looks up the name itself.
    if (ItemNameHeaderText) ItemNameHeaderText->setText(ItemNameText ? ItemNameText->text() : itemName());
}

void WeaponsInfoGet::ChangeInfoText() {
    if (InfoText) InfoText->setText(info());
}

void WeaponsInfoGet::ChangeTextDisplay() {
    // A changed DamageValue or DefenceValue stays unseen until this runs.
    if (DamageText) DamageText->setText(std::to_string(DamageValue));
    if (DefenceText) DefenceText->setText(std::to_string(DefenceValue));
    ChangeInfoText();
    ChangeItemText();
}

STEPPE_COMPONENT(WeaponsInfoGet)

} // namespace steppe
