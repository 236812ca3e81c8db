#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// The menu's way out of the game on a desktop: its button's action ends the run after the frame.
class QuitGame : public Behaviour {
public:
    void Quit();

    static void describe(Describe<QuitGame>& d);
};

} // namespace steppe
