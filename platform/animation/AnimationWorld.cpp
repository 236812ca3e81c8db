/*
 * Keeps the list of enabled animated components and runs their advance functions in the order they
 * were added. Entries hold Refs, so a component that is gone reads as null and its entry is
 * dropped.
 */
#include "platform/animation/AnimationWorld.h"

#include "platform/engine/Component.h"

#include <algorithm>

namespace steppe {

void AnimationWorld::add(Component& animated, Advance advance) {
    // Adding again moves the component to the end.
    remove(animated);
    entries_.push_back({Ref<Component>(animated), advance});
}

void AnimationWorld::remove(Component& animated) {
    Ref<Component> ref(animated);
    std::erase_if(entries_, [&](const Entry& e) { return e.component == ref || !e.component; });
}

void AnimationWorld::animate(double delta) {
    // Indexed: an animated object may enable another one while it advances.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (Component* c = entries_[i].component.get()) entries_[i].advance(*c, delta);
    std::erase_if(entries_, [](const Entry& e) { return !e.component; });
}

} // namespace steppe
