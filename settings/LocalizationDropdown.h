#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/localization/LocalizedString.h"

namespace steppe {

// Offers the localization package's languages in the drop-down on its object, each by its own name. It
// sets only the package's language: the stored keys, and so the game's own texts, stay as they are.
class LocalizationDropdown : public Behaviour {
public:
    LocalizedString m_Languages;

    void Start() override;

    static void describe(Describe<LocalizationDropdown>& d);
};

} // namespace steppe
