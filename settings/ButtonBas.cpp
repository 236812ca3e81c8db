/*
 * Delays one call of bastir by a second from Start, then equips the hero's item at index 0 and
 * presses the button.
 */
#include "settings/ButtonBas.h"

#include "combat/Figher.h"
#include "platform/engine/World.h"
#include "platform/riding/HorseController.h"
#include "platform/riding/Rider.h"

namespace steppe {

void ButtonBas::describe(Describe<ButtonBas>& d) {
    d.field("Bas", &ButtonBas::Bas).expected();
    d.method("bastir", &ButtonBas::bastir);
}

void ButtonBas::Start() {
    invoke("bastir", 1);
}

void ButtonBas::bastir() {
    // A missing hero or rider skips only the equipping; the button below is pressed either way.
    if (Figher* hero = world().findObjectOfType<Figher>())
        if (Rider* rider = hero->getComponent<Rider>()) rider->equipItem(0);
    // As a player's press: an inactive or non-interactable button ignores it.
    if (Button* button = Bas.get()) button->press();
}

STEPPE_COMPONENT(ButtonBas)

} // namespace steppe
