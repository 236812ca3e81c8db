#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// A particle emitter. Headless it only counts what it emits, so behaviours' switching shows in probes.
class ParticleSystem : public Component {
public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;      // seconds of one cycle when not looping
    bool emission = true;    // the emission module: off keeps the system playing but emitting nothing
    float rateOverTime = 10; // particles per scaled second

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Play();
    void Stop();
    // Emits `count` particles at once, playing or not.
    void Emit(int count);
    void SetEmission(bool on) { emission = on; }
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emission; }
    // Particles emitted since the last Play.
    int emitted() const { return emitted_; }

    static void describe(Describe<ParticleSystem>& d);

private:
    bool playing_ = false;
    double elapsed_ = 0;
    double owed_ = 0; // fraction of a particle carried to the next frame
    int emitted_ = 0;
};

} // namespace steppe
