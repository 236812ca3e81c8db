/*
 * Fills the shop tiles from parallel lists matched by index: tile i takes its price and its mark
 * from items[i]. Start writes the prices once, then has Refresh set the marks and HideNotice put
 * the notice away. Refresh reads the store anew at each call, so it must run again after a stored
 * choice changes.
 */
#include "equipment/ShopBoard.h"

#include "equipment/EnvanterSecim.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

#include <string>

namespace steppe {

void ShopBoard::describe(Describe<ShopBoard>& d) {
    d.field("items", &ShopBoard::items);
    d.field("prices", &ShopBoard::prices);
    d.field("equippedMarks", &ShopBoard::equippedMarks);
    d.field("notice", &ShopBoard::notice).expected();
    d.field("noticeSeconds", &ShopBoard::noticeSeconds).atLeast(0);
    d.method("Refresh", &ShopBoard::Refresh);
    d.method("ShowNotice", &ShopBoard::ShowNotice);
    d.method("HideNotice", &ShopBoard::HideNotice);
}

void ShopBoard::Start() {
    // Prices never change while the screen is open.
    for (size_t i = 0; i < items.size() && i < prices.size(); ++i) {
        int price = EnvanterSecim::priceOf(items[i]);
        Text* text = prices[i].get();
        if (!text) continue;
        if (price > 0)
            text->setText(std::to_string(price));
        else
            text->gameObject().setActive(false);
    }
    Refresh();
    HideNotice();
}

void ShopBoard::Refresh() {
    const PlainStore& plain = world().service<StoreService>().plain();
    // The shorter list ends the loop, so items beyond the last mark are skipped.
    for (size_t i = 0; i < items.size() && i < equippedMarks.size(); ++i)
        if (GameObject* mark = equippedMarks[i].get())
            mark->setActive(EnvanterSecim::isEquipped(plain, items[i]));
}

void ShopBoard::ShowNotice() {
    if (!notice) return;
    notice->setActive(true);
    // Each short buy shows it for the full time again.
    cancelInvoke("HideNotice");
    // With 2 s, a second call 1.5 s after the first hides the notice at 3.5 s.
    invoke("HideNotice", noticeSeconds);
}

void ShopBoard::HideNotice() {
    if (notice) notice->setActive(false);
}

STEPPE_COMPONENT(ShopBoard)

} // namespace steppe
