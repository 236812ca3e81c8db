#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"
#include "platform/localization/LocalizedString.h"

#include <vector>

namespace steppe {

// Gives the drop-down on its object its option labels in the current language, following every change.
// Listed before the drop-down, so the drop-down's own start already sees its options.
class LocalizedOptions : public Component {
public:
    std::vector<LocalizedString> options;

    void Awake() override;
    void OnDisable() override;
    void OnEnable() override;

    static void describe(Describe<LocalizedOptions>& d);

private:
    void apply();

    int subscription_ = 0;
};

} // namespace steppe
