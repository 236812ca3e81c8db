#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace steppe {

// What the shop's tiles show beside the shop itself: each sold item's price, a mark on the items a level
// would equip, and a short notice when a buy falls short of money. It reads the shop's table and the stored
// keys and writes nothing: buying and choosing stay the shop's.
class ShopBoard : public Behaviour {
public:
    // One entry a tile, by the shop's highlight action of its item ("Kilic2Sec").
    std::vector<std::string> items;
    // By tile: the price; hidden, with what it holds, for what is not sold.
    std::vector<Ref<Text>> prices;
    // By tile: shown while the item is equipped.
    std::vector<ObjectRef> equippedMarks;
    ObjectRef notice;
    float noticeSeconds = 2;

    void Start() override;
    // The marks again, after a choice.
    void Refresh();
    void ShowNotice();
    void HideNotice();

    static void describe(Describe<ShopBoard>& d);
};

} // namespace steppe
