#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// A pick-up volume of a chase course: the hero ("Karakter") or the thief touching it takes it away; the
// last one, named "Son", takes away whoever touches it as well.
class Destroy : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;
};

} // namespace steppe
