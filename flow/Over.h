#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// Starts time again from an end menu, before its button changes scene.
class Over : public Behaviour {
public:
    ObjectRef OverMenu;

    void GameOver();

    static void describe(Describe<Over>& d);
};

} // namespace steppe
