/*
 * Adds an audio source to its object at start and ties the click of the button there to a one-shot
 * play through that source.
 */
#include "settings/ButtonSound.h"

#include "platform/engine/World.h"
#include "platform/ui/Button.h"

namespace steppe {

void ButtonSound::describe(Describe<ButtonSound>& d) {
    d.field("sound", &ButtonSound::sound).expected();
}

void ButtonSound::Start() {
    AudioSource& source = gameObject().addComponent<AudioSource>();
    source.playOnAwake = false;
    source.clip = sound;
    source_ = Ref<AudioSource>(source);
    Button* button = getComponent<Button>();
    if (!button) return;
    // Each click plays the sound once over any still playing.
    button->onClick.addListener([self = Ref<ButtonSound>(this)](const Value&) {
        // The listener looks up its owner and the source at each click, and stays silent if either
        // no longer resolves.
        if (ButtonSound* owner = self.get())
            if (AudioSource* playing = owner->source_.get()) playing->PlayOneShot(owner->sound);
    });
}

STEPPE_COMPONENT(ButtonSound)

} // namespace steppe
