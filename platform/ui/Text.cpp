/*
 * Holds a text's content and traces its changes. Setting the same string again does nothing, and a
 * change made outside a world is stored but not traced.
 */
#include "platform/ui/Text.h"

#include "platform/engine/World.h"

namespace steppe {

STEPPE_COMPONENT(Text)

void Text::describe(Describe<Text>& d) {
    d.inherits<Graphic>();
    d.field("text", &Text::content_);
    d.field("fontSize", &Text::fontSize).atLeast(1);
    d.field("alignment", &Text::alignment);
    d.method("SetText", &Text::setText);
}

void Text::setText(std::string content) {
    if (content == content_) return;
    content_ = std::move(content);
    if (hasWorld()) world().trace().write("text", {{"object", gameObject().name()}, {"text", content_}});
}

} // namespace steppe
