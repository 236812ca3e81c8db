#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// Hangs one object under another when the level starts; the moved object keeps where it stands.
class Child : public Behaviour {
public:
    ObjectRef object1;
    ObjectRef object2;

    void Start() override;

    static void describe(Describe<Child>& d);
};

} // namespace steppe
