/*
 * Keeps a chosen index within the options and its caption in step with it. Changes through
 * setValue, clicks included, run the change event; waking, clearing and the silent setter update
 * the caption without it.
 */
#include "platform/ui/Dropdown.h"

#include "platform/ui/Text.h"

#include <algorithm>

namespace steppe {

STEPPE_COMPONENT(Dropdown)

void Dropdown::describe(Describe<Dropdown>& d) {
    d.inherits<Selectable>();
    d.field("options", &Dropdown::options);
    d.field("value", &Dropdown::value_).atLeast(0);
    d.field("onValueChanged", &Dropdown::onValueChanged);
    d.field("captionText", &Dropdown::captionText);
    d.method("SetValue", &Dropdown::setValue);
    d.method("SetValueWithoutNotify", &Dropdown::setValueWithoutNotify);
    d.method("ClearOptions", &Dropdown::clearOptions);
    d.method("RefreshShownValue", &Dropdown::refreshShownValue);
}

void Dropdown::Awake() {
    Selectable::Awake();
    // A loaded index may lie past the last option.
    value_ = fit(value_);
    refreshShownValue();
}

int Dropdown::fit(int index) const {
    if (options.empty()) return 0;
    return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::setValue(int index) {
    // With three options, 7 becomes 2; if 2 is already chosen, no event runs.
    int fitted = fit(index);
    if (fitted == value_) return;
    value_ = fitted;
    refreshShownValue();
    onValueChanged.invoke(Value(value_));
}

void Dropdown::setValueWithoutNotify(int index) {
    value_ = fit(index);
    refreshShownValue();
}

void Dropdown::addOptions(const std::vector<std::string>& labels) {
    options.insert(options.end(), labels.begin(), labels.end());
    refreshShownValue();
}

void Dropdown::clearOptions() {
    options.clear();
    value_ = 0;
    refreshShownValue();
}

void Dropdown::refreshShownValue() {
    // The index is fitted again because the public option list may have shrunk since it was set.
    if (Text* caption = captionText.get())
        caption->setText(options.empty() ? std::string() : options[static_cast<size_t>(fit(value_))]);
}

void Dropdown::clicked() {
    if (options.empty()) return;
    // From index 2 of three options, (2 + 1) % 3 gives 0; a single option stays at 0 and fires
    // nothing.
    setValue((value_ + 1) % static_cast<int>(options.size()));
}

} // namespace steppe
