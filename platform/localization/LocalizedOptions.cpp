/*
 * Fills the Dropdown on the same object with its options' texts in the current language, and
 * refills it on each change heard while subscribed.
 */
#include "platform/localization/LocalizedOptions.h"

#include "platform/engine/World.h"
#include "platform/localization/Localization.h"
#include "platform/ui/Dropdown.h"

namespace steppe {

void LocalizedOptions::describe(Describe<LocalizedOptions>& d) {
    d.field("options", &LocalizedOptions::options);
}

void LocalizedOptions::Awake() {
    apply();
}

void LocalizedOptions::OnEnable() {
    // Zero marks no subscription, so a repeated enable adds no second listener.
    if (subscription_ == 0)
        subscription_ = world().service<Localization>().subscribe([this](SystemLanguage) { apply(); });
    // Changes made while disabled were not heard, so the labels are filled again.
    apply();
}

void LocalizedOptions::OnDisable() {
    // The listener captures this, so it must not outlive the component.
    world().service<Localization>().unsubscribe(subscription_);
    subscription_ = 0;
}

// The labels change, the chosen position stays.
void LocalizedOptions::apply() {
    Dropdown* dropdown = getComponent<Dropdown>();
    if (!dropdown) return;
    const Localization& localization = world().service<Localization>();
    dropdown->options.clear();
    for (const LocalizedString& option : options)
        dropdown->options.push_back(localization.text(option));
    dropdown->refreshShownValue();
}

STEPPE_COMPONENT(LocalizedOptions)

} // namespace steppe
