/*
 * Puts a message in the text and schedules "Clear" by name to empty it again.
 */
#include "platform/combatkit/HeadsUpText.h"

namespace steppe {

STEPPE_COMPONENT(HeadsUpText)

void HeadsUpText::describe(Describe<HeadsUpText>& d) {
    d.field("text", &HeadsUpText::text);
    d.field("showSeconds", &HeadsUpText::showSeconds).atLeast(0);
    d.method("ShowText", &HeadsUpText::showText);
    d.method("Clear", &HeadsUpText::clear);
}

void HeadsUpText::showText(std::string message) {
    if (!text) return;
    text->setText(std::move(message));
    // A newer message gets its own full time on screen.
    cancelInvoke("Clear");
    // The pending clear is cancelled even when showSeconds is 0, or an earlier message's timer
    // would wipe this one.
    if (showSeconds > 0) invoke("Clear", showSeconds);
}

void HeadsUpText::clear() {
    if (text) text->setText("");
}

} // namespace steppe
