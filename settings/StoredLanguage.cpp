#include "settings/StoredLanguage.h"

#include "core/TextLanguage.h"
#include "platform/engine/World.h"
#include "platform/localization/Localization.h"
#include "platform/storage/StoreService.h"

namespace steppe {

void StoredLanguage::describe(Describe<StoredLanguage>&) {}

namespace {

// Urdu's texts sit under the language the platform cannot name.
SystemLanguage packageLanguage(TextLanguage language) {
    switch (language) {
    case TextLanguage::English:
        return SystemLanguage::English;
    case TextLanguage::Russian:
        return SystemLanguage::Russian;
    case TextLanguage::Spanish:
        return SystemLanguage::Spanish;
    case TextLanguage::Arabic:
        return SystemLanguage::Arabic;
    case TextLanguage::Urdu:
        return SystemLanguage::Unknown;
    case TextLanguage::Turkish:
        break;
    }
    return SystemLanguage::Turkish;
}

} // namespace

// In Awake, before the labels of the scene are first shown, so none of them flickers through another
// language.
void StoredLanguage::Awake() {
    TextLanguage chosen = chosenTextLanguage(world().service<StoreService>().plain());
    world().service<Localization>().setCurrent(packageLanguage(chosen));
}

STEPPE_COMPONENT(StoredLanguage)

} // namespace steppe
