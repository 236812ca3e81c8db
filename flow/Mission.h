#pragma once

#include "core/SharedFlags.h"
#include "platform/engine/Behaviour.h"
#include "platform/ui/Text.h"

#include <string>

namespace steppe {

// A level's mission steps in the chosen language, shown a few seconds at a time; the map toggle and the
// companion wolf.
class Mission : public Behaviour, public MissionShared {
public:
    bool BozkurtAcik = false;
    ObjectRef Bozkurt;
    ObjectRef Gorev;
    Ref<Text> GorevText;
    ObjectRef HaritaMenu;
    int grvint = 0;
    bool acik = false;
    std::string Gorev1, Gorev2, Gorev3, Gorev4, Gorev5, Gorev6, Gorev7, Gorev8, Gorev9, Gorev10;
    std::string Gorev1Eng, Gorev2Eng, Gorev3Eng, Gorev4Eng, Gorev5Eng, Gorev6Eng, Gorev7Eng, Gorev8Eng,
        Gorev9Eng, Gorev10Eng;
    std::string Gorev1Rus, Gorev2Rus, Gorev3Rus, Gorev4Rus, Gorev5Rus, Gorev6Rus, Gorev7Rus, Gorev8Rus,
        Gorev9Rus, Gorev10Rus;
    std::string Gorev1Esp, Gorev2Esp, Gorev3Esp, Gorev4Esp, Gorev5Esp, Gorev6Esp, Gorev7Esp, Gorev8Esp,
        Gorev9Esp, Gorev10Esp;
    std::string Gorev1Arb, Gorev2Arb, Gorev3Arb, Gorev4Arb, Gorev5Arb, Gorev6Arb, Gorev7Arb, Gorev8Arb,
        Gorev9Arb, Gorev10Arb;
    std::string Gorev1Urdu, Gorev2Urdu, Gorev3Urdu, Gorev4Urdu, Gorev5Urdu, Gorev6Urdu, Gorev7Urdu,
        Gorev8Urdu, Gorev9Urdu, Gorev10Urdu;

    void Start() override;
    void GelecekGorev();
    void AcKapat();
    void Kapat();
    void HaritaAc();
    void HaritaKapat();
    void BozkurtActive();

    static void describe(Describe<Mission>& d);

private:
    // Step k (1 to 10) in the language the language keys choose now.
    const std::string& step(int k);
    bool companionChosen();
};

} // namespace steppe
