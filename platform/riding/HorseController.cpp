/*
 * Seats a rider on the horse, drives the horse from the input axes while he is there, and sets him
 * down again. Mounting remembers which of the rider's physics components it switched off, and
 * dismounting switches on just those. rider_ decides whether Update reads input, and the rider's
 * own Rider component, if he has one, points back at this horse. Both events run last, once that
 * state is settled.
 */
#include "platform/riding/HorseController.h"

#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/riding/HorseSwimming.h"
#include "platform/riding/Rider.h"

#include <cmath>

namespace steppe {

STEPPE_COMPONENT(HorseController)

void HorseController::describe(Describe<HorseController>& d) {
    d.field("speed", &HorseController::speed).atLeast(0);
    d.field("turnSpeed", &HorseController::turnSpeed).atLeast(0);
    d.field("swimSpeedFactor", &HorseController::swimSpeedFactor).range(0, 1);
    d.field("horizontalAxis", &HorseController::horizontalAxis);
    d.field("verticalAxis", &HorseController::verticalAxis);
    d.field("saddle", &HorseController::saddle);
    d.field("dismountOffset", &HorseController::dismountOffset);
    d.field("animator", &HorseController::animator);
    d.field("moveBool", &HorseController::moveBool);
    d.field("onMount", &HorseController::onMount);
    d.field("onDismount", &HorseController::onDismount);
    d.method("Mount", &HorseController::mountObject);
    d.method("MountPlayer", &HorseController::mountPlayer);
    d.method("Dismount", &HorseController::dismount);
}

bool HorseController::mount(GameObject& rider) {
    // Besides an occupied saddle, this refuses the horse itself and an object the horse hangs
    // under, since parenting that one to the seat would close a loop in the hierarchy.
    if (rider_ || &rider == &gameObject() || gameObject().transform().isChildOf(rider)) return false;
    Rider* part = rider.getComponent<Rider>();
    if (part && part->isRiding()) return false;
    // The rider's own body would collide with the horse and fall from the saddle.
    if (auto* body = rider.getComponent<Collider>(); body && body->enabled() && !body->isTrigger) {
        // Only a collider that was enabled and solid is remembered, so one already off before the
        // ride stays off after it.
        body->setEnabled(false);
        riderBody_ = Ref<Collider>(body);
    }
    if (auto* rigidbody = rider.getComponent<Rigidbody>(); rigidbody && rigidbody->enabled()) {
        rigidbody->setEnabled(false);
        riderRigidbody_ = Ref<Rigidbody>(rigidbody);
    }
    GameObject* seat = saddle ? saddle.get() : &gameObject();
    rider.transform().setParent(seat, false);
    // With a zero local pose the rider sits exactly at the seat and follows it as its child.
    rider.transform().setLocalPosition(Vec3::zero());
    rider.transform().setLocalRotation(Quat::identity());
    rider_ = ObjectRef(rider);
    if (part) part->horse_ = Ref<HorseController>(this);
    onMount.invoke(rider_);
    return true;
}

void HorseController::mountObject(ObjectRef rider) {
    if (rider) mount(*rider);
}

void HorseController::mountPlayer() {
    if (GameObject* player = world().findWithTag("Player")) mount(*player);
}

void HorseController::dismount() {
    GameObject* rider = rider_.get();
    if (!rider) return;
    Transform& horse = transform();
    Vec3 facing = horse.forward();
    // Dropping the vertical part sets the rider down upright even when the horse stands on a
    // slope.
    facing.y = 0;
    rider->transform().setParent(nullptr, true);
    // The offset turns and scales with the horse. He is moved there before his collider and body
    // come back on, so they do not wake inside the horse.
    rider->transform().setPosition(horse.transformPoint(dismountOffset));
    rider->transform().setRotation(Quat::lookRotation(facing));
    if (riderBody_) riderBody_->setEnabled(true);
    if (riderRigidbody_) riderRigidbody_->setEnabled(true);
    // Forgetting these keeps a later dismount from switching on parts of an earlier rider.
    riderBody_.reset();
    riderRigidbody_.reset();
    if (auto* part = rider->getComponent<Rider>()) part->horse_.reset();
    // Cleared before onDismount, so handlers find the horse free; the local pointer still names
    // who got off.
    rider_.reset();
    setMoving(false);
    onDismount.invoke(ObjectRef(rider));
}

void HorseController::Update() {
    // A rider destroyed in the saddle leaves the horse free.
    if (!rider_) {
        setMoving(false);
        return;
    }
    double delta = world().time().deltaTime;
    Input& input = world().service<Input>();
    float turn = input.virtualAxis(horizontalAxis);
    float walk = input.virtualAxis(verticalAxis);
    // Turning comes before forward is read, so this frame's step follows the new heading. A
    // half-pressed axis at 90 degrees per second over 0.02 s turns 0.9 degrees.
    if (turn != 0) transform().rotate(Vec3::up(), turn * turnSpeed * float(delta), Space::World);
    float pace = speed;
    if (auto* swimming = getComponent<HorseSwimming>(); swimming && swimming->isSwimming())
        pace *= swimSpeedFactor;
    Vec3 forward = transform().forward();
    forward.y = 0;
    // Normalising after flattening keeps the pace independent of the horse's pitch. Speed 6 halved
    // by swimming with the axis at -1 gives 3 units per second backwards.
    Vec3 velocity = forward.normalized() * (walk * pace);
    // The controller is handed a velocity; without an active one the position is advanced
    // directly, which needs the frame time multiplied in.
    if (auto* controller = getComponent<CharacterController>();
        controller && controller->isActiveAndEnabled())
        controller->simpleMove(velocity);
    else
        transform().setPosition(transform().position() + velocity * float(delta));
    // Turning on the spot does not count as moving.
    setMoving(walk != 0);
}

void HorseController::setMoving(bool moving) {
    // Update calls this each frame, so the animator is touched only on a change.
    if (moving == moving_) return;
    moving_ = moving;
    if (animator && animator->controller.findParameter(moveBool) >= 0) animator->setBool(moveBool, moving);
}

} // namespace steppe
