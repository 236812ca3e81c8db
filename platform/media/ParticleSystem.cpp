/*
 * Counts the particles an emitter gives out over scaled time. Play starts a cycle and zeroes the
 * counters; Update then turns each frame's time into whole particles, until Stop, disabling or the
 * end of a non-looping cycle.
 */
#include "platform/media/ParticleSystem.h"

#include "platform/engine/World.h"

#include <cmath>

namespace steppe {

void ParticleSystem::describe(Describe<ParticleSystem>& d) {
    d.field("playOnAwake", &ParticleSystem::playOnAwake);
    d.field("looping", &ParticleSystem::looping);
    d.field("duration", &ParticleSystem::duration).atLeast(0.01);
    d.field("emission", &ParticleSystem::emission);
    d.field("rateOverTime", &ParticleSystem::rateOverTime).atLeast(0);
    d.method("Play", &ParticleSystem::Play);
    d.method("Stop", &ParticleSystem::Stop);
    d.method("Emit", &ParticleSystem::Emit);
    d.method("SetEmission", &ParticleSystem::SetEmission);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    playing_ = false;
}

void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    elapsed_ = 0;
    owed_ = 0;
    emitted_ = 0;
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Emit(int count) {
    if (count > 0) emitted_ += count;
}

void ParticleSystem::Update() {
    if (!playing_) return;
    double delta = world().time().deltaTime;
    // The last frame is cut to what is left of the cycle: at duration 5 and elapsed 4.9, a delta
    // of 0.3 counts as 0.1.
    if (!looping) delta = std::min(delta, static_cast<double>(duration) - elapsed_);
    elapsed_ += delta;
    if (emission && delta > 0) {
        owed_ += rateOverTime * delta;
        // At 10 per second, a 0.25 s frame owes 2.5: 2 are counted now and 0.5 waits.
        double whole = std::floor(owed_);
        emitted_ += static_cast<int>(whole);
        owed_ -= whole;
    }
    if (!looping && elapsed_ >= duration) playing_ = false;
}

STEPPE_COMPONENT(ParticleSystem)

} // namespace steppe
