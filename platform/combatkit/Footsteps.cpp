/*
 * Counts the time spent walking, judged by how far the object moved since the last frame, and
 * plays the next clip each time an interval fills.
 */
#include "platform/combatkit/Footsteps.h"

#include "platform/engine/World.h"

namespace steppe {

STEPPE_COMPONENT(Footsteps)

void Footsteps::describe(Describe<Footsteps>& d) {
    d.field("audio", &Footsteps::audio);
    d.field("clips", &Footsteps::clips);
    d.field("interval", &Footsteps::interval).atLeast(0.01);
    d.field("minSpeed", &Footsteps::minSpeed).atLeast(0);
    d.field("muted", &Footsteps::muted);
    d.method("SetMuted", &Footsteps::setMuted);
}

void Footsteps::Start() {
    lastPosition_ = transform().position();
}

void Footsteps::Update() {
    double delta = world().time().deltaTime;
    Vec3 position = transform().position();
    Vec3 moved = position - lastPosition_;
    // Stored before any return, so muted or halted frames do not add up to one big move later.
    lastPosition_ = position;
    if (delta <= 0) return;
    moved.y = 0; // falling and jumping are not steps
    // At minSpeed 0.5 and a 0.02 s frame, the object must move more than 0.01.
    bool walking = moved.magnitude() > minSpeed * delta;
    if (!walking || muted) {
        // The first step after a halt falls one interval after setting off.
        sinceStep_ = 0;
        return;
    }
    sinceStep_ += delta;
    if (sinceStep_ < interval) return;
    // Subtracting keeps the overshoot, so the rhythm does not drift: 0.41 against 0.4 carries 0.01
    // on.
    sinceStep_ -= interval;
    if (!audio || clips.empty()) return;
    audio->PlayOneShot(clips[size_t(steps_) % clips.size()]);
    ++steps_;
}

} // namespace steppe
