#include "characters/Halk.h"

namespace steppe {

namespace {
// On a slope the agent's destination and the far end differ in height, so only x and z are compared.
bool sameSpot(Vec3 a, Vec3 b) {
    return approximately({a.x, 0, a.z}, {b.x, 0, b.z});
}
} // namespace

void Halk::describe(Describe<Halk>& d) {
    d.field("agent", &Halk::agent);
    d.field("destination", &Halk::destination);
    d.field("StartPos", &Halk::StartPos);
    d.field("Hedef", &Halk::Hedef);
    d.method("Baslangic", &Halk::Baslangic);
}

void Halk::Start() {
    StartPos = transform().position();
    agent = getComponent<NavMeshAgent>();
    if (agent) destination = agent->destination();
    invokeRepeating("Baslangic", 10, 0.6);
    Hedef = {Hedef.x + StartPos.x, transform().position().y, Hedef.z + StartPos.z};
    if (agent) agent->setDestination(Hedef);
}

void Halk::Baslangic() {
    Hedef.y = transform().position().y;
    if (!agent) return;
    if (agent->pathPending()) return;
    if (agent->remainingDistance() > agent->stoppingDistance) return;
    if (agent->hasPath() && agent->velocity().sqrMagnitude() != 0) return;
    // Arrived: turn back at either end.
    if (sameSpot(agent->destination(), Hedef))
        agent->setDestination(StartPos);
    else
        agent->setDestination(Hedef);
}

STEPPE_COMPONENT(Halk)

} // namespace steppe
