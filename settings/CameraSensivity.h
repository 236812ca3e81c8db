#pragma once

#include "platform/combatkit/CameraStateList.h"
#include "platform/engine/Behaviour.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace steppe {

// The camera sensitivity option: the slider's value tunes the look sensitivity of the combat kit's camera
// states, is shown beside the slider and stored at once.
class CameraSensivity : public Behaviour {
public:
    Ref<Slider> sensivitySlider;
    Ref<CameraStateList> cameraState;
    Ref<Text> currentSensivityText;

    void Start() override;
    // Applies the slider's own value; the argument is only what the slider's event passes.
    void CameraSensivityControl(float cameraSensivityControl);

    static void describe(Describe<CameraSensivity>& d);
};

} // namespace steppe
