#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace steppe {

// A picture on a canvas, tinted by the graphic's colour (its alpha is the opacity).
class Image : public Graphic {
public:
    // The sprite's name under content/sprites, without extension; empty draws a plain rectangle.
    std::string sprite;
    // The part of the picture shown, from the left, 0 to 1 (bars and recharge displays).
    float fillAmount = 1;

    static void describe(Describe<Image>& d);
};

} // namespace steppe
