#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// The menu camera: glides to its mount point and settles there; a button gives it a new mount.
class MenuCamControl : public Behaviour {
public:
    ObjectRef currentMount;
    float speedFactor = 0.1f;

    void Update() override;
    void setMount(ObjectRef newMount);

    static void describe(Describe<MenuCamControl>& d);
};

} // namespace steppe
