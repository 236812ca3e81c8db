#include "settings/LocalizationDropdown.h"

#include "platform/engine/World.h"
#include "platform/localization/Localization.h"
#include "platform/ui/Dropdown.h"

#include <algorithm>

namespace steppe {

void LocalizationDropdown::describe(Describe<LocalizationDropdown>& d) {
    d.field("m_Languages", &LocalizationDropdown::m_Languages).expected();
}

void LocalizationDropdown::Start() {
    Localization& localization = world().service<Localization>();
    const std::vector<SystemLanguage>& available = localization.available();

    // One label per available language, in the list's order.
    std::vector<std::string> labels;
    for (SystemLanguage language : available)
        labels.push_back(m_Languages.value(language));

    Dropdown* dropdown = getComponent<Dropdown>();
    if (!dropdown) return;
    dropdown->addOptions(labels);

    // A position outside the list changes nothing. The drop-down is held by handle, not its world by
    // pointer: a listener that outlives the drop-down does nothing.
    dropdown->onValueChanged.addListener([owner = Ref<Dropdown>(dropdown)](const Value& value) {
        if (!owner) return;
        Localization& package = owner->world().service<Localization>();
        int position = asInt(value);
        if (position >= 0 && position < static_cast<int>(package.available().size()))
            package.setCurrent(package.available()[static_cast<size_t>(position)]);
    });

    auto current = std::find(available.begin(), available.end(), localization.current());
    if (current != available.end()) dropdown->setValue(static_cast<int>(current - available.begin()));

    started_ = true;
    follow();
}

void LocalizationDropdown::OnEnable() {
    if (started_) follow();
}

void LocalizationDropdown::OnDisable() {
    world().service<Localization>().unsubscribe(subscription_);
    subscription_ = 0;
}

void LocalizationDropdown::follow() {
    if (subscription_ == 0)
        subscription_ = world().service<Localization>().subscribe([this](SystemLanguage) { showCurrent(); });
    showCurrent();
}

// Selected without its change event: the package already is in that language.
void LocalizationDropdown::showCurrent() {
    Dropdown* dropdown = getComponent<Dropdown>();
    if (!dropdown) return;
    Localization& localization = world().service<Localization>();
    const std::vector<SystemLanguage>& available = localization.available();
    auto current = std::find(available.begin(), available.end(), localization.current());
    if (current != available.end())
        dropdown->setValueWithoutNotify(static_cast<int>(current - available.begin()));
}

STEPPE_COMPONENT(LocalizationDropdown)

} // namespace steppe
