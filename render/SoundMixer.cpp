/*
 * Plays the clips named by the world's `sound` trace lines through an SDL audio device. A trace
 * listener passes each line to heard, which picks the source, fetches the converted clip and adds
 * a voice; SDL's audio thread mixes the voices in callback. endOfFrame then brings volumes, loops
 * and stops in line with the sources. SDL holds the device lock while callback runs, so other code
 * takes that lock before touching the voices. Without a device these calls do nothing.
 */
#include "render/SoundMixer.h"

#include "platform/engine/World.h"
#include "platform/media/AudioClips.h"
#include "platform/media/AudioSource.h"
#include "platform/media/QuietStandardError.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <vector>

namespace steppe {

namespace {

// One playing sound. position counts single floats, not stereo pairs, and a one-shot plays to its
// end whatever its source does.
struct Voice {
    std::shared_ptr<const std::vector<float>> samples; // interleaved in the device's channel count
    size_t position = 0;
    float volume = 1;
    bool loop = false;
    bool oneShot = false;
    Ref<AudioSource> source;
};

} // namespace

struct SoundMixer::Impl {
    World& world;
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec deviceFormat{};
    // Not touched by callback, so it needs no lock. It also keeps a reference to the samples of
    // each voice, so dropping a voice on the audio thread does not free them there.
    std::map<std::string, std::shared_ptr<const std::vector<float>>, std::less<>> clips;
    std::vector<Voice> voices; // shared with the audio thread under the device lock

    explicit Impl(World& w) : world(w) {}

    static void callback(void* self, Uint8* stream, int bytes) {
        auto& impl = *static_cast<Impl*>(self);
        auto* out = reinterpret_cast<float*>(stream);
        const size_t count = static_cast<size_t>(bytes) / sizeof(float);
        // Voices are added on top of what the buffer holds, so it must start silent.
        std::fill(out, out + count, 0.0f);
        for (Voice& v : impl.voices) {
            const std::vector<float>& s = *v.samples;
            for (size_t i = 0; i < count && !s.empty(); ++i) {
                if (v.position >= s.size()) {
                    if (!v.loop) break;
                    v.position = 0;
                }
                out[i] += s[v.position++] * v.volume;
            }
        }
        // Clamped after the sum, not per voice: two voices at 0.8 make 1.6, which becomes 1.
        for (size_t i = 0; i < count; ++i)
            out[i] = std::clamp(out[i], -1.0f, 1.0f);
        // A looping voice that has just reached its end stays and wraps round in the next buffer.
        std::erase_if(impl.voices, [](const Voice& v) { return !v.loop && v.position >= v.samples->size(); });
    }

    // Converts a WAV file to the device's format once. Failures are cached too, as an empty
    // vector, so a missing file is reported a single time.
    std::shared_ptr<const std::vector<float>> clip(const std::string& name) {
        if (auto it = clips.find(name); it != clips.end()) return it->second;
        auto samples = std::make_shared<std::vector<float>>();
        auto path = AudioClips::file(world, name);
        SDL_AudioSpec fileSpec{};
        Uint8* data = nullptr;
        Uint32 length = 0;
        if (!path.empty() && SDL_LoadWAV(path.string().c_str(), &fileSpec, &data, &length)) {
            SDL_AudioCVT cvt;
            if (SDL_BuildAudioCVT(&cvt, fileSpec.format, fileSpec.channels, fileSpec.freq,
                                  deviceFormat.format, deviceFormat.channels, deviceFormat.freq) >= 0) {
                // SDL converts in place, so the buffer needs room for the largest step. One second
                // of 22050 Hz mono 16-bit sound is 44100 bytes and ends as 88200 floats.
                std::vector<Uint8> buffer(static_cast<size_t>(length) *
                                          static_cast<size_t>(std::max(cvt.len_mult, 1)));
                std::copy_n(data, length, buffer.begin());
                cvt.buf = buffer.data();
                cvt.len = static_cast<int>(length);
                if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
                    size_t converted = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
                    samples->resize(converted / sizeof(float));
                    std::copy_n(reinterpret_cast<const float*>(buffer.data()), samples->size(),
                                samples->begin());
                }
            }
            SDL_FreeWAV(data);
        } else {
            std::cerr << "no sound file for " << name << '\n';
        }
        clips.emplace(name, samples);
        return samples;
    }

    // A `sound` line names the object and the clip; the source is the one on that object playing it.
    void heard(const Trace::Line& line) {
        if (!device || line["kind"] != "sound") return;
        const std::string object = line.value("object", "");
        const std::string name = line.value("clip", "");
        // The first source on the named object is the fallback, replaced by one whose clip
        // matches. With a source playing "hum" and a line for "beep", the voice becomes a one-shot
        // at that source's volume; with no source it plays at full volume.
        AudioSource* source = nullptr;
        for (AudioSource* s : world.findObjectsOfType<AudioSource>())
            if (s->gameObject().name() == object && (!source || s->clip == name)) source = s;
        Voice v;
        // Loaded before the lock is taken, so reading the disk cannot hold up the audio thread.
        v.samples = clip(name);
        if (v.samples->empty()) return;
        v.source = Ref<AudioSource>(source);
        v.oneShot = !source || source->clip != name;
        v.loop = source && !v.oneShot && source->loop;
        v.volume = source ? source->effectiveVolume() : 1;
        SDL_LockAudioDevice(device);
        // A source's Play restarts its clip; its one-shots carry on.
        if (!v.oneShot)
            std::erase_if(voices, [&](const Voice& o) { return !o.oneShot && o.source == v.source; });
        voices.push_back(std::move(v));
        SDL_UnlockAudioDevice(device);
    }

    // Drops voices whose source has gone or stopped. One-shots stay, and keep their last volume
    // once their source is gone.
    void follow() {
        if (!device) return;
        SDL_LockAudioDevice(device);
        std::erase_if(voices, [](const Voice& v) {
            if (v.oneShot) return false;
            AudioSource* s = v.source.get();
            return !s || !s->isPlaying();
        });
        for (Voice& v : voices)
            if (AudioSource* s = v.source.get()) {
                v.volume = s->effectiveVolume();
                if (!v.oneShot) v.loop = s->loop;
            }
        SDL_UnlockAudioDevice(device);
    }
};

SoundMixer::SoundMixer(World& world) : impl_(std::make_shared<Impl>(world)) {
    {
        // One line of ours below says it all when there is no device.
        QuietStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            SDL_AudioSpec want{};
            want.freq = 44100;
            want.format = AUDIO_F32SYS;
            want.channels = 2;
            want.samples = 1024;
            want.callback = &Impl::callback;
            want.userdata = impl_.get();
            // No changes are allowed, so SDL converts for the hardware itself and callback can
            // rely on stereo floats at 44100 Hz.
            impl_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &impl_->deviceFormat, 0);
            // SDL opens devices paused; callback is not run until this.
            if (impl_->device) SDL_PauseAudioDevice(impl_->device, 0);
        }
    }
    if (!impl_->device) {
        // Which machine has a sound device is nothing the trace (and so a replay) may depend on.
        std::cerr << "no sound device: playing silent (" << SDL_GetError() << ")\n";
    }
    // The trace outlives the mixer; a weak handle stops the listener once the mixer is gone.
    std::weak_ptr<Impl> weak = impl_;
    world.trace().addListener([weak](const Trace::Line& line) {
        if (auto impl = weak.lock()) impl->heard(line);
    });
}

SoundMixer::~SoundMixer() {
    // Closing the device ends the callbacks, which hold a bare pointer to Impl, so it must come
    // before Impl is freed.
    if (impl_->device) SDL_CloseAudioDevice(impl_->device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundMixer::hasDevice() const {
    return impl_->device != 0;
}

int SoundMixer::voices() const {
    if (!impl_->device) return 0;
    SDL_LockAudioDevice(impl_->device);
    int n = static_cast<int>(impl_->voices.size());
    SDL_UnlockAudioDevice(impl_->device);
    return n;
}

void SoundMixer::endOfFrame() {
    impl_->follow();
}

void SoundMixer::sceneUnloading() {
    if (!impl_->device) return;
    SDL_LockAudioDevice(impl_->device);
    // One-shots play on into the next scene.
    std::erase_if(impl_->voices, [](const Voice& v) { return !v.oneShot; });
    SDL_UnlockAudioDevice(impl_->device);
}

} // namespace steppe
