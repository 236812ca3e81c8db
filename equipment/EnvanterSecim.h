#pragma once

#include "combat/ArrowManager.h"
#include "core/CanManager.h"
#include "core/MoneyManager.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/EventList.h"
#include "platform/engine/Reflection.h"

#include <cstddef>
#include <string_view>

namespace steppe {

class PlainStore;

// The shop screen: tapping an item highlights it and offers its select or buy button; buying spends
// money and records ownership, selecting writes the item's family of selection keys.
class EnvanterSecim : public Behaviour {
public:
    // Highlight flags, one per item. They say which item was tapped last, not which is owned or
    // selected.
    bool Yay1 = false, Yay2 = false, Yay3 = false;
    bool Klc1 = false, Klc2 = false, Klc3 = false, Klc4 = false, Klc5 = false, Klc6 = false, Klc7 = false,
         Klc8 = false;
    bool Armr1 = false, Armr2 = false, Armr3 = false;
    bool Kalkan1 = false, Kalkan2 = false, Kalkan3 = false, Kalkan4 = false, Kalkan5 = false, Kalkan6 = false,
         Kalkan7 = false;
    bool Bozkurt = false, Sifa = false, Ok = false;

    // The numbers do not follow the item numbers: Kilit6 belongs to shield 2, Kilit15 to armour 3
    // and Kilit16 to armour 2. The kItems table holds the pairing.
    ObjectRef Kilit2, Kilit3, Kilit4, Kilit5, Kilit6, Kilit7, Kilit8, Kilit9, Kilit10, Kilit11, Kilit12,
        Kilit13, Kilit14, Kilit15, Kilit16, KilitYay, KilitKalkan6, KilitKalkan7;

    ObjectRef SecimButton, SatinAlButton;
    ObjectRef SecimButton2, SatinAlButton2;
    ObjectRef SecimButton3, SatinAlButton3;

    Ref<MoneyManager> theMM;
    Ref<CanManager> theCM;
    Ref<ArrowManager> theAM;
    // Raised when a buy falls short of the item's price; what it shows is the scene's.
    EventList onShortOfMoney;

    void Start() override;

    void SatınAl();
    void Secim();
    void SetFalseAllBools();

    static void describe(Describe<EnvanterSecim>& d);

    // The shop's own table, for what the screen shows beside it: the price of the item a highlight action
    // names (0 when it is not sold), and whether the item is the one of its family a level equips: its
    // selection key is 1, or no key of the family is and it is the family's first.
    static int priceOf(std::string_view action);
    static bool isEquipped(const PlainStore& plain, std::string_view action);

    // Public because the item table lies outside the class and has to name this type.
    struct Item;

private:
    // The highlight action of the table's row `Row`, registered under the row's action name.
    template <std::size_t Row>
    void highlightRow();
    void highlight(const Item& item);
    const Item* highlighted() const;
    bool owned(const Item& item);
    ObjectRef& selectButton(int pair);
    ObjectRef& buyButton(int pair);
};

} // namespace steppe
