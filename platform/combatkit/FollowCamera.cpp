/*
 * Places the camera on an orbit around the target. Start takes the yaw from the target's facing;
 * each LateUpdate then turns yaw and pitch by the look axes, works out the wanted position from
 * the current state, shortens it at walls and applies it.
 */
#include "platform/combatkit/FollowCamera.h"

#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace steppe {

STEPPE_COMPONENT(FollowCamera)

namespace {
constexpr float kPullInHeight = 1.6f;
constexpr float kWallMargin = 0.2f;
} // namespace

void FollowCamera::describe(Describe<FollowCamera>& d) {
    d.field("target", &FollowCamera::target);
    d.field("states", &FollowCamera::states);
    d.field("horizontalAxis", &FollowCamera::horizontalAxis);
    d.field("verticalAxis", &FollowCamera::verticalAxis);
    d.field("pitch", &FollowCamera::pitch_);
}

void FollowCamera::Start() {
    if (!target) return;
    Vec3 facing = target->transform().forward();
    // With x before z, facing +z gives 0 degrees and facing +x gives 90.
    yaw_ = std::atan2(facing.x, facing.z) * kRadToDeg;
}

void FollowCamera::LateUpdate() {
    if (!target) return;
    static const CameraState kDefault;
    const CameraState* state = states ? states->currentState() : nullptr;
    const CameraState& s = state ? *state : kDefault;
    Input& input = world().service<Input>();
    yaw_ += input.virtualAxis(horizontalAxis) * s.horizontalSensitivity;
    // Clamped every frame, even without input, so a switch to a narrower state takes effect at
    // once: a pitch of 50 becomes 30 when maxPitch is 30.
    pitch_ =
        std::clamp(pitch_ - input.virtualAxis(verticalAxis) * s.verticalSensitivity, s.minPitch, s.maxPitch);
    Quat orbit = Quat::euler({pitch_, yaw_, 0});
    Vec3 focus = target->transform().position() + Vec3::up() * s.height;
    Vec3 shoulder = orbit * Vec3::right() * s.sideOffset;
    Vec3 wanted = focus + shoulder - orbit * Vec3::forward() * s.distance;
    // Walls never come between: the camera stops short of the first static thing seen from the hero's head.
    // Movers are skipped, the hero's own capsule among them.
    Vec3 head = target->transform().position() + Vec3::up() * kPullInHeight;
    Vec3 toCamera = wanted - head;
    float reach = toCamera.magnitude();
    // A camera exactly at the head has no direction, and dividing by a zero reach would spoil the
    // position.
    if (reach > 0) {
        Vec3 direction = toCamera / reach;
        auto hit = world().service<PhysicsWorld>().raycast(head, direction, reach, QueryTriggers::Ignore,
                                                           QueryMovers::Ignore);
        // A wall 3 away puts the camera at 2.8. One 0.1 away gives 0, the head itself, as a
        // negative distance would put it behind the head.
        if (hit) wanted = head + direction * std::max(hit->distance - kWallMargin, 0.0f);
    }
    transform().setPosition(wanted);
    // Aiming at the shifted point, not at `focus`, keeps the view along the orbit's forward while
    // no wall interferes.
    transform().lookAt(focus + shoulder);
}

} // namespace steppe
