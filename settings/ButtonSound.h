#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/media/AudioSource.h"

#include <string>

namespace steppe {

// Plays a click sound on every press of the button on its object.
class ButtonSound : public Behaviour {
public:
    std::string sound;

    void Start() override;

    static void describe(Describe<ButtonSound>& d);

private:
    Ref<AudioSource> source_;
};

} // namespace steppe
