/*
 * Moves a deer and matches its clips to the movement without any per-frame update. `Yenile` looks
 * at the agent and picks the run or idle clip; a flight sets a new destination and then queues a
 * series of `Yenile` calls to catch the moment of arrival. `Dead` sets `die`, which turns away
 * later flights and the refreshes still queued, and then takes the deer apart in timed steps.
 */
#include "characters/Geyik.h"

#include "characters/FightRules.h"
#include "platform/combatkit/Health.h"
#include "platform/engine/World.h"
#include "platform/physics/CapsuleCollider.h"

#include <vector>

namespace steppe {

namespace {

// The run and idle clips follow the agent only through these refreshes, until it has surely arrived.
constexpr std::initializer_list<double> kSideRefreshes = {0.5, 1,    1.5,  1.75, 2,   2.25, 2.5,  2.75,
                                                          3,   3.15, 3.25, 3.35, 3.5, 3.65, 3.75, 3.85,
                                                          4,   4.25, 4.5,  4.75, 5,   5.5};
// Runs to 8 s instead of 5.5 because a hit can send the deer up to about 51 units away, against
// about 11 for a side flight.
constexpr std::initializer_list<double> kHitRefreshes = {
    0.5,  1,   1.5,  1.75, 2,    2.25, 2.5,  2.75, 3,    3.15, 3.25, 3.35, 3.5,  3.65, 3.75, 3.85, 4,
    4.25, 4.5, 4.75, 5,    5.25, 5.5,  5.75, 6,    6.25, 6.5,  6.75, 7,    7.25, 7.5,  7.75, 8};

void checkGeyik(const Geyik& geyik, ValidationReport& report) {
    NoSide::check(geyik, report);
}
} // namespace

void Geyik::describe(Describe<Geyik>& d) {
    d.field("run", &Geyik::run).expected();
    d.field("idle", &Geyik::idle).expected();
    d.field("dead", &Geyik::dead).expected();
    d.field("anim", &Geyik::anim);
    d.field("sag", &Geyik::sag);
    d.field("sol", &Geyik::sol);
    d.field("die", &Geyik::die);
    d.field("agent", &Geyik::agent);
    d.field("destination", &Geyik::destination);
    // `Yenile`, `DestroyCapsule` and `Destroy` are also named as strings in the `invoke` calls
    // below; a rename has to change both.
    d.method("Yenile", &Geyik::Yenile);
    d.method("Idle", &Geyik::Idle);
    d.method("Run", &Geyik::Run);
    d.method("HitedRun", &Geyik::HitedRun);
    d.method("Sag", &Geyik::Sag);
    d.method("Sol", &Geyik::Sol);
    d.method("Dead", &Geyik::Dead);
    d.method("DestroyCapsule", &Geyik::DestroyCapsule);
    d.method("Destroy", &Geyik::Destroy);
    d.check(&checkGeyik);
}

void Geyik::Start() {
    CharacterClips::hold(getComponent<Animation>(), {&run, &idle, &dead});
    // Comes after `hold`, since it plays a clip by name that the animation may have only just
    // received.
    Yenile();
    sag = false;
    sol = false;
    agent = getComponent<NavMeshAgent>();
    if (agent) destination = agent->destination();
    anim = getComponent<Animation>();
}

void Geyik::Yenile() {
    // Refreshes queued before the death still arrive; without this they would fade the run or idle
    // clip over the dead one.
    if (die) return;
    agent = getComponent<NavMeshAgent>();
    if (agent) destination = agent->destination();
    anim = getComponent<Animation>();
    // A path still being computed counts as travelling, so the deer does not drop into idle while
    // it waits for its route.
    if (agent && !agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance)
        Idle();
    else
        Run();
}

void Geyik::Idle() {
    if (anim) anim->crossFade(idle.name);
}

void Geyik::Run() {
    if (anim) anim->crossFade(run.name);
}

// From (10, 0, 10) this leads to (18, 0, 18), and `Sol` to (18, 0, 2): the two differ only in the
// direction along z.
void Geyik::Sag() {
    flee({8, 0, 8}, kSideRefreshes);
}

void Geyik::Sol() {
    flee({8, 0, -8}, kSideRefreshes);
}

void Geyik::HitedRun() {
    // A dead deer draws nothing: the shared generator's later draws stay as they were.
    if (die) return;
    // x is drawn before z; swapping the two draws would change where the same random sequence
    // sends the deer.
    float x = world().random().range(-25.0f, 25.0f);
    float z = world().random().range(-45.0f, 45.0f);
    flee({x, 0, z}, kHitRefreshes);
}

// The offsets are in world axes, whatever way the deer faces.
void Geyik::flee(Vec3 offset, std::initializer_list<double> refreshes) {
    if (die) return;
    // The first refresh fetches the agent used on the next line, the second fits the clip to the
    // new destination. Refreshes left from an earlier flight are not cancelled, but each one just
    // reads the agent again.
    Yenile();
    if (agent) agent->setDestination(transform().position() + offset);
    Yenile();
    for (double delay : refreshes)
        invoke("Yenile", delay);
}

void Geyik::Dead() {
    if (die) return;
    // Set before anything is removed, so a second call does not queue the removals twice.
    die = true;
    if (anim) anim->play(dead.name);
    // Gathered first, so that the child list is not walked while its members are being destroyed.
    std::vector<GameObject*> sensors;
    for (GameObject* child : transform().children())
        if (child->name() == "Sag" || child->name() == "Sol") sensors.push_back(child);
    for (GameObject* sensor : sensors)
        world().destroy(*sensor);
    // Without its agent the body no longer travels to the last destination.
    if (agent) world().destroy(*agent);
    invoke("DestroyCapsule", 0.4);
    // The dead clip has these 2 s to play: `Destroy` then removes the animation, which would cut a
    // 3 s clip short.
    invoke("Destroy", 2);
}

void Geyik::DestroyCapsule() {
    if (auto* capsule = getComponent<CapsuleCollider>()) world().destroy(*capsule);
}

// The body stays in the scene as a still object.
void Geyik::Destroy() {
    if (auto* health = getComponent<Health>()) world().destroy(*health);
    if (auto* clips = getComponent<Animation>()) world().destroy(*clips);
    // Removes this component, not its object, and comes last because the lines above still use it.
    world().destroy(*this);
}

STEPPE_COMPONENT(Geyik)

} // namespace steppe
