#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/ui/Toggle.h"

namespace steppe {

// The language menu: picks the language at the first start from the device, changes it from the menu's
// buttons and arrows, keeps one indicator per language, and holds the dynamic-joystick option.
class Dil : public Behaviour {
public:
    Ref<Toggle> MyToggle;
    ObjectRef TR;
    ObjectRef EN;
    ObjectRef RU;
    ObjectRef SP;
    ObjectRef AR;
    ObjectRef UR;
    ObjectRef Togglers;

    void Start() override;

    void Turkce();
    void ingilizce();
    void Arapca();
    void Rusca();
    void ispanyolca();
    void Urduca();
    void Sag();
    void Sol();
    void DinamikJoystikAcik();
    void DinamikJoystikKapali();

    static void describe(Describe<Dil>& d);
};

} // namespace steppe
