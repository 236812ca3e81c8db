#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/ui/Text.h"

#include <string>

namespace steppe {

// One of the game's own translated texts: shows the string of the stored language in the text widget on
// its object, when it starts and whenever it is enabled again.
class TalkTextLocal : public Behaviour {
public:
    Ref<Text> Txt;
    std::string Tr;
    std::string Eng;
    std::string Rus;
    std::string Esp;
    std::string Arb;
    std::string Urdu;

    void OnEnable() override;
    void Start() override;

    static void describe(Describe<TalkTextLocal>& d);
};

} // namespace steppe
