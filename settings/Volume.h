#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Slider.h"

namespace steppe {

// The volume option: the stored volume on its audio source and slider, and every change of the slider
// stored.
class Volume : public Behaviour {
public:
    Ref<Slider> sd;
    Ref<AudioSource> As;

    void Start() override;
    void VolumeControl(float volumeControl);

    static void describe(Describe<Volume>& d);
};

} // namespace steppe
