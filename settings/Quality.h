#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/ui/Dropdown.h"

namespace steppe {

// The graphics quality option: applies the stored level when it starts (choosing by the device's memory on
// a first start) and stores the player's choice from the drop-down.
class Quality : public Behaviour {
public:
    Ref<Dropdown> qualityDropdown;
    int DeviceRam = 0;

    void Start() override;
    void SetQualityLevel();
    void PlayerQualityLevel();

    static void describe(Describe<Quality>& d);
};

} // namespace steppe
