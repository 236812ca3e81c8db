#include "platform/physics/CharacterController.h"

#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeBounds.h"

#include <algorithm>
#include <cmath>

namespace steppe {

STEPPE_COMPONENT(CharacterController)

void CharacterController::describe(Describe<CharacterController>& d) {
    d.field("center", static_cast<Vec3 CharacterController::*>(&CharacterController::center));
    d.field("radius", &CharacterController::radius).atLeast(0);
    d.field("height", &CharacterController::height).atLeast(0);
    d.field("slopeLimit", &CharacterController::slopeLimit).range(0, 180);
    d.field("stepOffset", &CharacterController::stepOffset).atLeast(0);
    d.field("skinWidth", &CharacterController::skinWidth).atLeast(0);
}

ColliderShape CharacterController::worldShape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    Vec3 s = transform().lossyScale();
    // Always upright, whatever way the object faces.
    shape.center = transform().position() + scale(center, s);
    shape.axis = 1;
    shape.radius = radius * std::max(std::fabs(s.x), std::fabs(s.z));
    shape.height = std::max(height * std::fabs(s.y), 2 * shape.radius);
    return shape;
}

Bounds CharacterController::worldBounds() const {
    return shapeBounds(worldShape());
}

void CharacterController::Awake() {
    world().service<PhysicsWorld>().moversChanged();
}

void CharacterController::OnDestroy() {
    if (auto* physics = world().findService<PhysicsWorld>()) physics->moversChanged();
}

namespace {
// Moves shorter than this are no move at all.
constexpr float kTiny = 1e-6f;
constexpr Vec3 kDown{0, -1, 0};

Vec3 horizontalPart(Vec3 v) {
    return {v.x, 0, v.z};
}
} // namespace

CollisionFlags CharacterController::move(Vec3 motion) {
    // Calls on an inactive object are accepted and move nothing.
    if (!isActiveAndEnabled()) return CollisionFlags::None;
    PhysicsWorld& physics = world().service<PhysicsWorld>();
    physics.moved(*this);
    const float skin = std::max(skinWidth, 0.001f);
    const float walkable = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDegToRad) - 1e-4f;
    const bool wasGrounded = isGrounded();
    const Vec3 start = worldShape().center;
    Vec3 at = start;
    CollisionFlags flags = CollisionFlags::None;

    // Whatever moved into the capsule pushes it out first.
    Vec3 push = physics.separation(*this, at);
    if (push.sqrMagnitude() > 0) at += push;

    // Sweeps look one skin further than the move and stop one skin short of what they meet.
    auto sweep = [&](Vec3 offset) { return physics.sweep(*this, at, offset + offset.normalized() * skin); };

    Vec3 horizontal = horizontalPart(motion);
    float fall = std::max(0.0f, -motion.y);

    // Slides `at` along what it meets; false when a wall or steep slope stood in the way.
    auto slide = [&](Vec3 along, CollisionFlags& met) {
        bool clear = true;
        for (int pass = 0; pass < 4 && along.sqrMagnitude() > kTiny * kTiny; ++pass) {
            float length = along.magnitude();
            Vec3 direction = along / length;
            auto hit = sweep(along);
            if (!hit || hit->distance > length + skin) {
                at += along;
                break;
            }
            float travel = std::clamp(hit->distance - skin, 0.0f, length);
            at += direction * travel;
            Vec3 n = hit->normal;
            Vec3 left = direction * (length - travel);
            if (n.y >= walkable) {
                // A walkable slope: go on along it, uphill.
                met |= CollisionFlags::Below;
                left -= n * dot(left, n);
            } else {
                met |= n.y < -0.7f ? CollisionFlags::Above : CollisionFlags::Sides;
                clear = false;
                // A wall or steep slope: slide along it without climbing.
                Vec3 across = horizontalPart(n).normalized();
                if (across.sqrMagnitude() == 0) break;
                left -= across * dot(left, across);
                left.y = 0;
            }
            along = left;
        }
        return clear;
    };

    // Lifted by the step height, low steps pass under the capsule; it comes down again below. Something
    // that still blocks it up there is too high to step on, so the walk is done again from the ground.
    float lifted = 0;
    if (wasGrounded && horizontal.sqrMagnitude() > kTiny * kTiny && motion.y <= 0 && stepOffset > 0) {
        auto hit = sweep(Vec3::up() * stepOffset);
        lifted = hit ? std::clamp(hit->distance - skin, 0.0f, stepOffset) : stepOffset;
    }
    Vec3 ground = at;
    CollisionFlags met = CollisionFlags::None;
    at.y += lifted;
    if (!slide(horizontal, met) && lifted > 0) {
        at = ground;
        lifted = 0;
        met = CollisionFlags::None;
        slide(horizontal, met);
    }
    flags |= met;

    if (motion.y > 0) {
        auto hit = sweep(Vec3::up() * motion.y);
        if (hit && hit->distance <= motion.y + skin) {
            at.y += std::clamp(hit->distance - skin, 0.0f, motion.y);
            flags |= CollisionFlags::Above;
        } else {
            at.y += motion.y;
        }
    }

    // Down: the fall, the lift, and, on ground, far enough to follow it down a slope or a step.
    float drop = motion.y > 0 ? 0.0f : fall + lifted;
    float snap = wasGrounded && motion.y <= 0 ? stepOffset : 0.0f;
    if (motion.y <= 0) {
        float reach = drop + snap + skin;
        auto hit = sweep(kDown * reach);
        bool found = hit && hit->distance <= reach + skin;
        if (found && hit->normal.y >= walkable) {
            // Settle one skin above the ground; a capsule already nearer is lifted back to it.
            at.y -= std::max(hit->distance - skin, -skin);
            flags |= CollisionFlags::Below;
        } else if (found && hit->distance - skin <= drop) {
            float travel = std::max(0.0f, hit->distance - skin);
            at.y -= travel;
            flags |= CollisionFlags::Sides;
            // Too steep to stand on: the rest of the fall slides off it.
            Vec3 n = hit->normal;
            Vec3 left = kDown * (drop - travel);
            left -= n * dot(left, n);
            if (left.sqrMagnitude() > kTiny * kTiny) {
                auto slide = sweep(left);
                float length = left.magnitude();
                at += left.normalized() * (slide ? std::clamp(slide->distance - skin, 0.0f, length) : length);
            }
        } else {
            at.y -= drop;
        }
    }

    Vec3 moved = at - start;
    transform().setPosition(transform().position() + moved);
    physics.moved(*this);
    double dt = world().time().deltaTime;
    velocity_ = dt > 0 ? moved / float(dt) : Vec3::zero();
    flags_ = flags;
    return flags;
}

bool CharacterController::simpleMove(Vec3 speed) {
    if (!isActiveAndEnabled()) return false;
    float dt = float(world().time().deltaTime);
    if (isGrounded()) fallSpeed_ = 0;
    fallSpeed_ += world().service<PhysicsWorld>().gravity().y * dt;
    move(Vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    if (isGrounded()) fallSpeed_ = 0;
    return isGrounded();
}

} // namespace steppe
