#include "flow/Mission.h"

#include "core/TextLanguage.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

#include <array>
#include <string>

namespace steppe {

namespace {

// The ten steps' texts of one language, in fields named "Gorev1" to "Gorev10" with the language's suffix.
struct LanguageSteps {
    const char* suffix;
    std::array<std::string Mission::*, 10> steps;
};

// In the order of TextLanguage.
const std::array<LanguageSteps, 6> kSteps = {{
    {"",
     {&Mission::Gorev1, &Mission::Gorev2, &Mission::Gorev3, &Mission::Gorev4, &Mission::Gorev5,
      &Mission::Gorev6, &Mission::Gorev7, &Mission::Gorev8, &Mission::Gorev9, &Mission::Gorev10}},
    {"Eng",
     {&Mission::Gorev1Eng, &Mission::Gorev2Eng, &Mission::Gorev3Eng, &Mission::Gorev4Eng, &Mission::Gorev5Eng,
      &Mission::Gorev6Eng, &Mission::Gorev7Eng, &Mission::Gorev8Eng, &Mission::Gorev9Eng,
      &Mission::Gorev10Eng}},
    {"Rus",
     {&Mission::Gorev1Rus, &Mission::Gorev2Rus, &Mission::Gorev3Rus, &Mission::Gorev4Rus, &Mission::Gorev5Rus,
      &Mission::Gorev6Rus, &Mission::Gorev7Rus, &Mission::Gorev8Rus, &Mission::Gorev9Rus,
      &Mission::Gorev10Rus}},
    {"Esp",
     {&Mission::Gorev1Esp, &Mission::Gorev2Esp, &Mission::Gorev3Esp, &Mission::Gorev4Esp, &Mission::Gorev5Esp,
      &Mission::Gorev6Esp, &Mission::Gorev7Esp, &Mission::Gorev8Esp, &Mission::Gorev9Esp,
      &Mission::Gorev10Esp}},
    {"Arb",
     {&Mission::Gorev1Arb, &Mission::Gorev2Arb, &Mission::Gorev3Arb, &Mission::Gorev4Arb, &Mission::Gorev5Arb,
      &Mission::Gorev6Arb, &Mission::Gorev7Arb, &Mission::Gorev8Arb, &Mission::Gorev9Arb,
      &Mission::Gorev10Arb}},
    {"Urdu",
     {&Mission::Gorev1Urdu, &Mission::Gorev2Urdu, &Mission::Gorev3Urdu, &Mission::Gorev4Urdu,
      &Mission::Gorev5Urdu, &Mission::Gorev6Urdu, &Mission::Gorev7Urdu, &Mission::Gorev8Urdu,
      &Mission::Gorev9Urdu, &Mission::Gorev10Urdu}},
}};

} // namespace

void Mission::describe(Describe<Mission>& d) {
    d.shared("Acik2", &Mission::Acik2);
    d.field("BozkurtAcik", &Mission::BozkurtAcik);
    d.field("Bozkurt", &Mission::Bozkurt);
    d.field("Gorev", &Mission::Gorev);
    d.field("GorevText", &Mission::GorevText);
    d.field("HaritaMenu", &Mission::HaritaMenu);
    d.field("grvint", &Mission::grvint);
    d.field("acik", &Mission::acik);
    for (const LanguageSteps& language : kSteps)
        for (size_t k = 0; k < language.steps.size(); ++k)
            d.field("Gorev" + std::to_string(k + 1) + language.suffix, language.steps[k]);
    d.method("GelecekGorev", &Mission::GelecekGorev);
    d.method("AcKapat", &Mission::AcKapat);
    d.method("Kapat", &Mission::Kapat);
    d.method("HaritaAc", &Mission::HaritaAc);
    d.method("HaritaKapat", &Mission::HaritaKapat);
    d.method("BozkurtActive", &Mission::BozkurtActive);
}

const std::string& Mission::step(int k) {
    auto language = chosenTextLanguage(world().service<StoreService>().plain());
    return this->*kSteps[static_cast<size_t>(language)].steps[static_cast<size_t>(k - 1)];
}

// Only a stored value of exactly 1 counts as chosen.
bool Mission::companionChosen() {
    return world().service<StoreService>().plain().getInt("Bozkurt") == 1;
}

// Resets the map flag as well, since the static Acik2 outlives a single Mission object. With no
// other calls, the panel opens at 3 s and closes at 13 s.
void Mission::Start() {
    // The companion goes unless chosen; chosen, it comes when this level asks for it.
    if (!companionChosen()) {
        if (Bozkurt) Bozkurt->setActive(false);
    } else if (BozkurtAcik) {
        // With BozkurtAcik off, a chosen companion is left as the scene has it until BozkurtActive
        // is called.
        if (Bozkurt) Bozkurt->setActive(true);
    }
    // The map starts closed.
    Acik2 = true;
    // The first step opens 3 s in.
    invoke("AcKapat", 3);
    // The first step in the chosen language.
    if (GorevText) GorevText->setText(step(1));
    // The panel counts as closed, on step 1.
    acik = false;
    // The number of the step now in the text; GelecekGorev works out the next one from it.
    grvint = 1;
    // The panel closes at 13 s.
    invoke("Kapat", 13);
}

// Dropping the pending Kapat gives the new step its full 10 s. Called at 8 s, it cancels the
// closing due at 13 s and sets one for 18 s; otherwise the old timer would cut the step short
// after 5 s.
void Mission::GelecekGorev() {
    // Only the pending close is called off; a pending AcKapat stays.
    cancelInvoke("Kapat");
    // The next step; after the tenth the panel is empty.
    if (GorevText) {
        // The range keeps step's argument within 2 to 10: grvint 1 shows step 2, and 9 shows step
        // 10. Past 10 the text is left alone, though the counter still rises and the panel still
        // opens.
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

// Flips the panel by acik, not by asking the object, so code that shows or hides Gorev has to set
// acik too.
void Mission::AcKapat() {
    if (acik) {
        if (Gorev) Gorev->setActive(false);
        acik = false;
    } else {
        if (Gorev) Gorev->setActive(true);
        acik = true;
    }
}

// Closes whatever the state, so a timer firing on a panel already closed changes nothing.
void Mission::Kapat() {
    if (Gorev) Gorev->setActive(false);
    acik = false;
}

// Acik2 is true while the map is closed, the opposite sense to acik. After Start the first call
// therefore opens the map and the second closes it.
void Mission::HaritaAc() {
    if (!Acik2) {
        Acik2 = true;
        if (HaritaMenu) HaritaMenu->setActive(false);
    } else {
        if (HaritaMenu) HaritaMenu->setActive(true);
        Acik2 = false;
    }
}

// Sets the flag along with the panel, so the next HaritaAc opens the map again.
void Mission::HaritaKapat() {
    Acik2 = true;
    if (HaritaMenu) HaritaMenu->setActive(false);
}

// Brings the companion in later in a level; the stored choice is checked again at that moment, and
// BozkurtAcik plays no part.
void Mission::BozkurtActive() {
    if (companionChosen() && Bozkurt) Bozkurt->setActive(true);
}

STEPPE_COMPONENT(Mission)

} // namespace steppe
