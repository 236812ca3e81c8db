#pragma once

#include "platform/engine/Behaviour.h"

namespace steppe {

// A level's mission steps and in-level panels.
class Mission : public Behaviour {
public:
    // The mission map panel is closed, so its next toggle opens it.
    inline static bool Acik2 = false;
};

} // namespace steppe
