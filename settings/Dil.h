#pragma once

#include "platform/device/SystemLanguage.h"
#include "platform/engine/Behaviour.h"
#include "platform/ui/Toggle.h"

#include <string_view>

namespace steppe {

// The language menu: picks the language at the first start from the device, changes it from the menu's
// buttons and arrows, keeps one indicator per language, and holds the dynamic-joystick option. A language
// chosen elsewhere (the menu's drop-down) is taken up as if chosen here, so both controls show the same.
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
    void OnEnable() override;
    void OnDisable() override;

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

private:
    void chooseByKey(std::string_view key);
    void listen();
    void heard(SystemLanguage language);

    int subscription_ = 0;
    bool started_ = false;
    bool choosing_ = false; // while a choice of its own sets the package's language
};

} // namespace steppe
