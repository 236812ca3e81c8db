#include "platform/navigation/NavigationFollower.h"

#include "platform/engine/GameObject.h"
#include "platform/navigation/NavMeshAgent.h"

namespace steppe {

STEPPE_COMPONENT(NavigationFollower)

namespace {

float flatDistance(Vec3 a, Vec3 b) {
    return Vec3(a.x - b.x, 0, a.z - b.z).magnitude();
}

} // namespace

void NavigationFollower::describe(Describe<NavigationFollower>& d) {
    d.field("target", &NavigationFollower::target).expected();
    d.field("repath", &NavigationFollower::repath).atLeast(0.01);
    d.field("threshold", &NavigationFollower::threshold).atLeast(0);
    d.method("Repath", &NavigationFollower::Repath);
}

void NavigationFollower::Start() {
    invokeRepeating("Repath", 0, repath);
}

void NavigationFollower::Repath() {
    auto* agent = gameObject().getComponent<NavMeshAgent>();
    if (!agent) return;
    if (!target) {
        if (following_) agent->resetPath();
        following_ = false;
        return;
    }
    Vec3 position = target->transform().position();
    bool moved = distance(position, agent->destination()) > threshold;
    // Once the agent has stopped, a target that drifted off by less than the threshold still draws it the
    // rest of the way, so it always ends within its stopping distance of the target.
    bool arrived = !agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance;
    bool outOfReach = flatDistance(position, transform().position()) > agent->stoppingDistance;
    if (following_ && !moved && !(arrived && outOfReach && position != agent->destination())) return;
    following_ = agent->setDestination(position);
}

} // namespace steppe
