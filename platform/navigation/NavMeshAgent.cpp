/*
 * A handle on an agent that NavigationWorld simulates. Enabling takes a slot there and disabling
 * gives it back; path and movement calls in between pass that slot on. Without a slot or a
 * navigation world they do nothing and answer with false or zero.
 */
#include "platform/navigation/NavMeshAgent.h"

#include "platform/engine/World.h"
#include "platform/navigation/NavigationWorld.h"

namespace steppe {

STEPPE_COMPONENT(NavMeshAgent)

void NavMeshAgent::describe(Describe<NavMeshAgent>& d) {
    d.field("speed", &NavMeshAgent::speed).atLeast(0);
    d.field("angularSpeed", &NavMeshAgent::angularSpeed).atLeast(0);
    d.field("acceleration", &NavMeshAgent::acceleration).atLeast(0);
    d.field("stoppingDistance", &NavMeshAgent::stoppingDistance).atLeast(0);
    d.field("radius", &NavMeshAgent::radius).atLeast(0.01);
    d.field("height", &NavMeshAgent::height).atLeast(0.01);
    d.field("baseOffset", &NavMeshAgent::baseOffset);
    d.field("autoBraking", &NavMeshAgent::autoBraking);
    d.field("updateRotation", &NavMeshAgent::updateRotation);
    d.method("ResetPath", &NavMeshAgent::resetPath);
}

NavigationWorld* NavMeshAgent::navigation() const {
    // Null while disabled, so each caller tests the result before it uses the slot.
    return slot_ >= 0 ? world().findService<NavigationWorld>() : nullptr;
}

void NavMeshAgent::OnEnable() {
    slot_ = world().service<NavigationWorld>().addAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (auto* nav = navigation()) nav->removeAgent(slot_);
    // The slot may go to another agent next, so it must not be used from here on.
    slot_ = -1;
}

bool NavMeshAgent::setDestination(Vec3 point) {
    auto* nav = navigation();
    if (!nav || !nav->requestDestination(slot_, point)) return false;
    // Kept only once the request was accepted; a refused point leaves the old destination.
    destination_ = point;
    return true;
}

void NavMeshAgent::setStopped(bool stopped) {
    // Ignored while disabled, but a flag set earlier outlives disabling and holds again on the
    // next enable.
    if (navigation()) stopped_ = stopped;
}

bool NavMeshAgent::pathPending() const {
    auto* nav = navigation();
    return nav && nav->agentPathPending(slot_);
}

bool NavMeshAgent::hasPath() const {
    auto* nav = navigation();
    return nav && nav->agentHasPath(slot_);
}

float NavMeshAgent::remainingDistance() const {
    auto* nav = navigation();
    return nav ? nav->agentRemainingDistance(slot_) : 0.0f;
}

Vec3 NavMeshAgent::velocity() const {
    auto* nav = navigation();
    return nav ? nav->agentVelocity(slot_) : Vec3::zero();
}

bool NavMeshAgent::warp(Vec3 position) {
    auto* nav = navigation();
    return nav && nav->warpAgent(slot_, position);
}

void NavMeshAgent::resetPath() {
    if (auto* nav = navigation()) nav->resetAgentPath(slot_);
}

bool NavMeshAgent::isOnNavMesh() const {
    auto* nav = navigation();
    return nav && nav->agentOnMesh(slot_);
}

} // namespace steppe
