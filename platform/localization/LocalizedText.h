#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"
#include "platform/localization/LocalizedString.h"

namespace steppe {

class Text;

// Keeps the text widget on its object in the current language, following every change by itself.
class LocalizedText : public Component {
public:
    LocalizedString text;

    void OnEnable() override;
    void OnDisable() override;
    // Shows the current language's value now (after the asset changed from code).
    void refresh();

    static void describe(Describe<LocalizedText>& d);

private:
    int subscription_ = 0;
};

} // namespace steppe
