#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/ui/Button.h"

#include <vector>

namespace steppe {

// The cross-promotion picker: shows three different buttons of the first five at random, and a new three
// each time its object is shown again.
class TryAd : public Behaviour {
public:
    std::vector<Ref<Button>> getMarketButtons;
    int randomIndex = 0;
    std::vector<int> randomIndexs;

    void OnEnable() override;
    void Start() override;
    void SetRandomIndex();
    void RandomButtonActive();

    static void describe(Describe<TryAd>& d);
};

} // namespace steppe
