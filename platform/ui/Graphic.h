#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// Something a canvas draws: an image or a text. An enabled graphic that is a ray-cast target takes the
// pointer, so a panel's background covers the widgets behind it.
class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;

    void Awake() override;

    static void describe(Describe<Graphic>& d);
};

} // namespace steppe
