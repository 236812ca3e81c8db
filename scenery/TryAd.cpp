/*
 * Hides the whole list of buttons, draws three distinct indices and activates the buttons at those
 * places. The indices stay in randomIndexs between calls: OnEnable empties it before drawing,
 * while SetRandomIndex only tops it up to three. A call that finds three already there just
 * activates the same buttons again.
 */
#include "scenery/TryAd.h"

#include "platform/engine/World.h"

#include <algorithm>

namespace steppe {

namespace {

void checkButtons(const TryAd& picker, ValidationReport& report) {
    if (picker.getMarketButtons.size() < 5)
        report.refuse("getMarketButtons", "the picker draws from five buttons and has " +
                                              std::to_string(picker.getMarketButtons.size()));
}

void hideAll(TryAd& picker) {
    for (auto& button : picker.getMarketButtons)
        if (Button* shown = button.get()) shown->gameObject().setActive(false);
}

} // namespace

void TryAd::describe(Describe<TryAd>& d) {
    d.field("getMarketButtons", &TryAd::getMarketButtons);
    d.field("randomIndex", &TryAd::randomIndex);
    d.field("randomIndexs", &TryAd::randomIndexs);
    d.method("SetRandomIndex", &TryAd::SetRandomIndex);
    d.method("RandomButtonActive", &TryAd::RandomButtonActive);
    d.check(checkButtons);
}

void TryAd::OnEnable() {
    // Must come before the draw: with three old indices left in place, SetRandomIndex would skip
    // its loop and show the previous buttons.
    randomIndexs.clear();
    hideAll(*this);
    SetRandomIndex();
}

// On the first showing the enable step has drawn already: the same three are shown again.
void TryAd::Start() {
    hideAll(*this);
    SetRandomIndex();
}

void TryAd::SetRandomIndex() {
    // A repeated draw is dropped and tried again, so 2, 2, 4, 0 ends as 2, 4, 0.
    while (randomIndexs.size() < 3) {
        randomIndex = world().random().range(0, 5);
        if (std::find(randomIndexs.begin(), randomIndexs.end(), randomIndex) == randomIndexs.end())
            randomIndexs.push_back(randomIndex);
    }
    RandomButtonActive();
}

void TryAd::RandomButtonActive() {
    for (int index : randomIndexs)
        if (index >= 0 && index < static_cast<int>(getMarketButtons.size()))
            if (Button* button = getMarketButtons[static_cast<size_t>(index)].get())
                button->gameObject().setActive(true);
}

STEPPE_COMPONENT(TryAd)

} // namespace steppe
