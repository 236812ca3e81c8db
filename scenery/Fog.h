#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/media/Camera.h"

namespace steppe {

// Lets the camera on its object draw without the scene's fog; the other cameras keep it.
class Fog : public Behaviour {
public:
    bool doWeHaveFogInScene = false;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    static void describe(Describe<Fog>& d);

private:
    Ref<Camera> camera_;
    int beforeDraw_ = 0;
    int afterDraw_ = 0;
};

} // namespace steppe
