#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/ui/Button.h"

namespace steppe {

// Presses a button by itself one second after its scene begins, after the hero equips his first item.
class ButtonBas : public Behaviour {
public:
    Ref<Button> Bas;

    void Start() override;
    void bastir();

    static void describe(Describe<ButtonBas>& d);
};

} // namespace steppe
