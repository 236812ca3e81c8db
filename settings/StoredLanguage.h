#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// Puts the localization package in the language the stored keys choose, when its scene loads, so a
// level's labels speak the language of its mission lines even when the level was opened without the menu.
class StoredLanguage : public Behaviour {
public:
    void Awake() override;

    static void describe(Describe<StoredLanguage>& d);
};

} // namespace steppe
