/*
 * Sets the world's time scale to 1 whatever it was, so calling again changes nothing.
 */
#include "flow/Over.h"

#include "platform/engine/World.h"

namespace steppe {

void Over::describe(Describe<Over>& d) {
    d.field("OverMenu", &Over::OverMenu);
    d.method("GameOver", &Over::GameOver);
}

void Over::GameOver() {
    world().setTimeScale(1);
}

STEPPE_COMPONENT(Over)

} // namespace steppe
