#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/localization/LocalizedString.h"

namespace steppe {

// Offers the localization package's languages in the drop-down on its object, each by its own name. It
// sets the package's language, and shows the package's language whoever changes it, so it never disagrees
// with the menu's language buttons.
class LocalizationDropdown : public Behaviour {
public:
    LocalizedString m_Languages;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    static void describe(Describe<LocalizationDropdown>& d);

private:
    void follow();
    void showCurrent();

    int subscription_ = 0;
    bool started_ = false;
};

} // namespace steppe
