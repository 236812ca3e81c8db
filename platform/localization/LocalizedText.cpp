/*
 * Subscribes to language changes while enabled and pushes the current text into the Text widget on
 * the same object, if there is one.
 */
#include "platform/localization/LocalizedText.h"

#include "platform/engine/World.h"
#include "platform/localization/Localization.h"
#include "platform/ui/Text.h"

namespace steppe {

void LocalizedText::describe(Describe<LocalizedText>& d) {
    d.field("text", &LocalizedText::text);
    d.method("Refresh", &LocalizedText::refresh);
}

void LocalizedText::OnEnable() {
    subscription_ = world().service<Localization>().subscribe([this](SystemLanguage) { refresh(); });
    // A text that was hidden while the language changed catches up when shown.
    refresh();
}

void LocalizedText::OnDisable() {
    // The listener holds a raw this pointer, so the subscription must not outlast the enabled
    // time.
    world().service<Localization>().unsubscribe(subscription_);
    subscription_ = 0;
}

void LocalizedText::refresh() {
    if (Text* widget = getComponent<Text>()) widget->setText(world().service<Localization>().text(text));
}

STEPPE_COMPONENT(LocalizedText)

} // namespace steppe
