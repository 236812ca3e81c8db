#include "flow/Mission.h"

#include "core/TextLanguage.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

#include <array>

namespace steppe {

void Mission::describe(Describe<Mission>& d) {
    d.shared("Acik2", &Mission::Acik2);
    d.field("BozkurtAcik", &Mission::BozkurtAcik);
    d.field("Bozkurt", &Mission::Bozkurt);
    d.field("Gorev", &Mission::Gorev);
    d.field("GorevText", &Mission::GorevText);
    d.field("HaritaMenu", &Mission::HaritaMenu);
    d.field("grvint", &Mission::grvint);
    d.field("acik", &Mission::acik);
    d.field("Gorev1", &Mission::Gorev1);
    d.field("Gorev2", &Mission::Gorev2);
    d.field("Gorev3", &Mission::Gorev3);
    d.field("Gorev4", &Mission::Gorev4);
    d.field("Gorev5", &Mission::Gorev5);
    d.field("Gorev6", &Mission::Gorev6);
    d.field("Gorev7", &Mission::Gorev7);
    d.field("Gorev8", &Mission::Gorev8);
    d.field("Gorev9", &Mission::Gorev9);
    d.field("Gorev10", &Mission::Gorev10);
    d.field("Gorev1Eng", &Mission::Gorev1Eng);
    d.field("Gorev2Eng", &Mission::Gorev2Eng);
    d.field("Gorev3Eng", &Mission::Gorev3Eng);
    d.field("Gorev4Eng", &Mission::Gorev4Eng);
    d.field("Gorev5Eng", &Mission::Gorev5Eng);
    d.field("Gorev6Eng", &Mission::Gorev6Eng);
    d.field("Gorev7Eng", &Mission::Gorev7Eng);
    d.field("Gorev8Eng", &Mission::Gorev8Eng);
    d.field("Gorev9Eng", &Mission::Gorev9Eng);
    d.field("Gorev10Eng", &Mission::Gorev10Eng);
    d.field("Gorev1Rus", &Mission::Gorev1Rus);
    d.field("Gorev2Rus", &Mission::Gorev2Rus);
    d.field("Gorev3Rus", &Mission::Gorev3Rus);
    d.field("Gorev4Rus", &Mission::Gorev4Rus);
    d.field("Gorev5Rus", &Mission::Gorev5Rus);
    d.field("Gorev6Rus", &Mission::Gorev6Rus);
    d.field("Gorev7Rus", &Mission::Gorev7Rus);
    d.field("Gorev8Rus", &Mission::Gorev8Rus);
    d.field("Gorev9Rus", &Mission::Gorev9Rus);
    d.field("Gorev10Rus", &Mission::Gorev10Rus);
    d.field("Gorev1Esp", &Mission::Gorev1Esp);
    d.field("Gorev2Esp", &Mission::Gorev2Esp);
    d.field("Gorev3Esp", &Mission::Gorev3Esp);
    d.field("Gorev4Esp", &Mission::Gorev4Esp);
    d.field("Gorev5Esp", &Mission::Gorev5Esp);
    d.field("Gorev6Esp", &Mission::Gorev6Esp);
    d.field("Gorev7Esp", &Mission::Gorev7Esp);
    d.field("Gorev8Esp", &Mission::Gorev8Esp);
    d.field("Gorev9Esp", &Mission::Gorev9Esp);
    d.field("Gorev10Esp", &Mission::Gorev10Esp);
    d.field("Gorev1Arb", &Mission::Gorev1Arb);
    d.field("Gorev2Arb", &Mission::Gorev2Arb);
    d.field("Gorev3Arb", &Mission::Gorev3Arb);
    d.field("Gorev4Arb", &Mission::Gorev4Arb);
    d.field("Gorev5Arb", &Mission::Gorev5Arb);
    d.field("Gorev6Arb", &Mission::Gorev6Arb);
    d.field("Gorev7Arb", &Mission::Gorev7Arb);
    d.field("Gorev8Arb", &Mission::Gorev8Arb);
    d.field("Gorev9Arb", &Mission::Gorev9Arb);
    d.field("Gorev10Arb", &Mission::Gorev10Arb);
    d.field("Gorev1Urdu", &Mission::Gorev1Urdu);
    d.field("Gorev2Urdu", &Mission::Gorev2Urdu);
    d.field("Gorev3Urdu", &Mission::Gorev3Urdu);
    d.field("Gorev4Urdu", &Mission::Gorev4Urdu);
    d.field("Gorev5Urdu", &Mission::Gorev5Urdu);
    d.field("Gorev6Urdu", &Mission::Gorev6Urdu);
    d.field("Gorev7Urdu", &Mission::Gorev7Urdu);
    d.field("Gorev8Urdu", &Mission::Gorev8Urdu);
    d.field("Gorev9Urdu", &Mission::Gorev9Urdu);
    d.field("Gorev10Urdu", &Mission::Gorev10Urdu);
    d.method("GelecekGorev", &Mission::GelecekGorev);
    d.method("AcKapat", &Mission::AcKapat);
    d.method("Kapat", &Mission::Kapat);
    d.method("HaritaAc", &Mission::HaritaAc);
    d.method("HaritaKapat", &Mission::HaritaKapat);
    d.method("BozkurtActive", &Mission::BozkurtActive);
}

const std::string& Mission::step(int k) {
    using Texts = std::array<std::string Mission::*, 10>;
    // In the order of TextLanguage.
    static const std::array<Texts, 6> kSteps = {{
        {&Mission::Gorev1, &Mission::Gorev2, &Mission::Gorev3, &Mission::Gorev4, &Mission::Gorev5,
         &Mission::Gorev6, &Mission::Gorev7, &Mission::Gorev8, &Mission::Gorev9, &Mission::Gorev10},
        {&Mission::Gorev1Eng, &Mission::Gorev2Eng, &Mission::Gorev3Eng, &Mission::Gorev4Eng,
         &Mission::Gorev5Eng, &Mission::Gorev6Eng, &Mission::Gorev7Eng, &Mission::Gorev8Eng,
         &Mission::Gorev9Eng, &Mission::Gorev10Eng},
        {&Mission::Gorev1Rus, &Mission::Gorev2Rus, &Mission::Gorev3Rus, &Mission::Gorev4Rus,
         &Mission::Gorev5Rus, &Mission::Gorev6Rus, &Mission::Gorev7Rus, &Mission::Gorev8Rus,
         &Mission::Gorev9Rus, &Mission::Gorev10Rus},
        {&Mission::Gorev1Esp, &Mission::Gorev2Esp, &Mission::Gorev3Esp, &Mission::Gorev4Esp,
         &Mission::Gorev5Esp, &Mission::Gorev6Esp, &Mission::Gorev7Esp, &Mission::Gorev8Esp,
         &Mission::Gorev9Esp, &Mission::Gorev10Esp},
        {&Mission::Gorev1Arb, &Mission::Gorev2Arb, &Mission::Gorev3Arb, &Mission::Gorev4Arb,
         &Mission::Gorev5Arb, &Mission::Gorev6Arb, &Mission::Gorev7Arb, &Mission::Gorev8Arb,
         &Mission::Gorev9Arb, &Mission::Gorev10Arb},
        {&Mission::Gorev1Urdu, &Mission::Gorev2Urdu, &Mission::Gorev3Urdu, &Mission::Gorev4Urdu,
         &Mission::Gorev5Urdu, &Mission::Gorev6Urdu, &Mission::Gorev7Urdu, &Mission::Gorev8Urdu,
         &Mission::Gorev9Urdu, &Mission::Gorev10Urdu},
    }};
    auto language = chosenTextLanguage(world().service<StoreService>().plain());
    return this->*kSteps[static_cast<size_t>(language)][static_cast<size_t>(k - 1)];
}

bool Mission::companionChosen() {
    return world().service<StoreService>().plain().getInt("Bozkurt") == 1;
}

void Mission::Start() {
    // The companion goes unless chosen; chosen, it comes when this level asks for it.
    if (!companionChosen()) {
        if (Bozkurt) Bozkurt->setActive(false);
    } else if (BozkurtAcik) {
        if (Bozkurt) Bozkurt->setActive(true);
    }
    // The map starts closed.
    Acik2 = true;
    // The first step opens 3 s in.
    invoke("AcKapat", 3);
    // Step 1 in the chosen language.
    if (GorevText) GorevText->setText(step(1));
    // The panel counts as closed, on step 1.
    acik = false;
    grvint = 1;
    // The panel closes at 13 s.
    invoke("Kapat", 13);
}

void Mission::GelecekGorev() {
    // Only the pending close is called off; a pending AcKapat stays.
    cancelInvoke("Kapat");
    // The next step; after the tenth the panel is empty.
    if (GorevText) {
        if (grvint >= 1 && grvint <= 9)
            GorevText->setText(step(grvint + 1));
        else if (grvint == 10)
            GorevText->setText("");
    }
    // On to the step after.
    ++grvint;
    // The panel opens.
    if (Gorev) Gorev->setActive(true);
    acik = true;
    // And closes 10 s later.
    invoke("Kapat", 10);
}

void Mission::AcKapat() {
    if (acik) {
        if (Gorev) Gorev->setActive(false);
        acik = false;
    } else {
        if (Gorev) Gorev->setActive(true);
        acik = true;
    }
}

void Mission::Kapat() {
    if (Gorev) Gorev->setActive(false);
    acik = false;
}

void Mission::HaritaAc() {
    if (!Acik2) {
        Acik2 = true;
        if (HaritaMenu) HaritaMenu->setActive(false);
    } else {
        if (HaritaMenu) HaritaMenu->setActive(true);
        Acik2 = false;
    }
}

void Mission::HaritaKapat() {
    Acik2 = true;
    if (HaritaMenu) HaritaMenu->setActive(false);
}

void Mission::BozkurtActive() {
    if (companionChosen() && Bozkurt) Bozkurt->setActive(true);
}

STEPPE_COMPONENT(Mission)

} // namespace steppe
