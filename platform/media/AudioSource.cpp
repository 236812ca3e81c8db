/*
 * Tracks what a source is playing as end times on the unscaled clock, without touching audio data.
 * Play and PlayOneShot both pass through start, which decides whether a sound may begin and writes
 * the trace line; isPlaying then compares the clock with the stored times.
 */
#include "platform/media/AudioSource.h"

#include "platform/engine/World.h"
#include "platform/media/AudioClips.h"
#include "platform/media/AudioListener.h"

#include <algorithm>

namespace steppe {

void AudioSource::describe(Describe<AudioSource>& d) {
    d.field("clip", &AudioSource::clip);
    d.field("volume", &AudioSource::volume).range(0, 1);
    d.field("mute", &AudioSource::mute);
    d.field("loop", &AudioSource::loop);
    d.field("playOnAwake", &AudioSource::playOnAwake);
    d.method("Play", &AudioSource::Play);
    d.method("PlayOneShot", &AudioSource::PlayOneShot);
    d.method("Stop", &AudioSource::Stop);
}

void AudioSource::OnEnable() {
    // Runs at every enable, not just the first.
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
    // Stop leaves one-shots running, so disabling clears them here.
    oneShotsEndAt_ = 0;
}

bool AudioSource::start(const std::string& name) {
    if (name.empty() || !hasWorld() || !isActiveAndEnabled()) return false;
    world().trace().write("sound", {{"object", gameObject().name()}, {"clip", name}});
    return true;
}

void AudioSource::Play() {
    if (!start(clip)) return;
    playing_ = true;
    // Sound runs on the wall of the player's ears, not on game time: a paused game still finishes a click.
    clipEndsAt_ = world().time().unscaledTime + world().service<AudioClips>().length(clip);
}

void AudioSource::PlayOneShot(std::string oneShotClip) {
    if (!start(oneShotClip)) return;
    double endsAt = world().time().unscaledTime + world().service<AudioClips>().length(oneShotClip);
    // One time covers all overlapping one-shots: if one ends at 5.0 and a new one at 4.2, the
    // source stays busy until 5.0.
    oneShotsEndAt_ = std::max(oneShotsEndAt_, endsAt);
}

void AudioSource::Stop() {
    playing_ = false;
}

bool AudioSource::isPlaying() const {
    if (!hasWorld()) return false;
    double now = world().time().unscaledTime;
    // A looping clip ignores its end time and plays until Stop.
    return (playing_ && (loop || now < clipEndsAt_)) || now < oneShotsEndAt_;
}

float AudioSource::effectiveVolume() const {
    if (mute || !hasWorld()) return 0;
    // The field is public and can hold a value outside the range.
    return std::clamp(volume, 0.0f, 1.0f) * world().service<AudioListener>().volume();
}

STEPPE_COMPONENT(AudioSource)

} // namespace steppe
