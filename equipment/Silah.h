#pragma once

#include "platform/engine/Behaviour.h"

namespace steppe {

// In-level weapon switching and armour.
class Silah : public Behaviour {
public:
    // The hero rides a horse.
    inline static bool Mount = false;
    // The hero, or the horse he rides, swims.
    inline static bool Swimmming = false;
};

} // namespace steppe
