#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// The layout fix for screens that are not wide (4:3, 3:2): the object's rectangle fills its parent and the
// joystick and the enemy panel move to their narrow-screen places. Wide screens keep the scene's layout.
class RectTrans : public Behaviour {
public:
    ObjectRef Analog;
    ObjectRef Enemy;

    void Awake() override;

    static void describe(Describe<RectTrans>& d);
};

} // namespace steppe
