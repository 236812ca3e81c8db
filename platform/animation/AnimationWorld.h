#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/WorldService.h"

#include <vector>

namespace steppe {

class Component;

// Advances every enabled Animation and Animator in frame step 7, in the order they were enabled.
class AnimationWorld : public WorldService {
public:
    using Advance = void (*)(Component&, double delta);

    explicit AnimationWorld(World&) {}

    void add(Component& animated, Advance advance);
    void remove(Component& animated);
    void animate(double delta) override;

private:
    struct Entry {
        Ref<Component> component;
        Advance advance;
    };
    std::vector<Entry> entries_;
};

} // namespace steppe
