/*
 * Adds the sprite name and fill fraction to the inherited graphic fields.
 */
#include "platform/ui/Image.h"

namespace steppe {

STEPPE_COMPONENT(Image)

void Image::describe(Describe<Image>& d) {
    d.inherits<Graphic>();
    d.field("sprite", &Image::sprite);
    d.field("fillAmount", &Image::fillAmount).range(0, 1);
}

} // namespace steppe
