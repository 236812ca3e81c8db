#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/ui/Text.h"

#include <string>

namespace steppe {

// A short message on the hero's heads-up display ("Health is Full"), cleared after `showSeconds` of game
// time; 0 keeps it until the next one.
class HeadsUpText : public Behaviour {
public:
    Ref<Text> text;
    float showSeconds = 2;

    void showText(std::string message);
    void clear();

    static void describe(Describe<HeadsUpText>& d);
};

} // namespace steppe
