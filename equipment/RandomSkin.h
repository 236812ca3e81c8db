#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

#include <vector>

namespace steppe {

class Shape;

// Gives a character model a random look once, when it is created: costume colour, face, shield, helmet.
class RandomSkin : public Behaviour {
public:
    std::vector<ObjectRef> faces;
    std::vector<ObjectRef> shields;
    // A costume's material is its shape's colour.
    std::vector<Color> skins;
    std::vector<Color> helmetSkins;
    bool helmetandskinsameuv = false;
    Ref<Shape> costume;
    ObjectRef helmet;

    void Awake() override;

    static void describe(Describe<RandomSkin>& d);
};

} // namespace steppe
