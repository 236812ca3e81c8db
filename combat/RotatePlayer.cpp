/*
 * Reads the first touch each frame and keeps one decision per swipe in rotatable. A ray from the
 * main camera through the touch point settles it when the touch begins, moves then turn the
 * object, and the end of the touch clears it. Further fingers are ignored.
 */
#include "combat/RotatePlayer.h"

#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/media/Camera.h"
#include "platform/physics/PhysicsWorld.h"

namespace steppe {

void RotatePlayer::describe(Describe<RotatePlayer>& d) {
    d.field("rotatable", &RotatePlayer::rotatable);
}

namespace {

bool onPlayer(World& world, Vec2 screenPoint) {
    const Camera* camera = Camera::main(world);
    if (!camera) return false;
    Ray ray = camera->screenPointToRay(screenPoint.x, screenPoint.y);
    auto hit = world.service<PhysicsWorld>().raycast(ray.origin, ray.direction);
    return hit && hit->gameObject() && hit->gameObject()->compareTag("Player");
}

} // namespace

void RotatePlayer::Update() {
    const Input& input = world().service<Input>();
    if (input.touchCount() == 0) return;
    const Touch& touch = input.getTouch(0);
    switch (touch.phase) {
    case TouchPhase::Began:
        // Every swipe decides afresh: one begun off the hero never turns him, whatever came before.
        rotatable = onPlayer(world(), touch.position);
        break;
    case TouchPhase::Moved:
        // The delta is negated: a move of 10 to the right turns the object by -10 about its own up
        // axis, and vertical movement does nothing.
        if (rotatable) transform().rotate(Vec3::up(), -touch.deltaPosition.x, Space::Self);
        break;
    case TouchPhase::Ended:
        world().log().info("Touch Phase Ended.");
        rotatable = false;
        break;
    case TouchPhase::Stationary:
    case TouchPhase::Canceled:
        break;
    }
}

STEPPE_COMPONENT(RotatePlayer)

} // namespace steppe
