/*
 * Drives an enemy soldier from two repeating timers instead of a per-frame update. EnemyCatch
 * picks the target every 2.5 seconds, and EnemyAI acts on it every 0.1 seconds: die, chase, strike
 * or stand. Hits arrive between ticks through getHit or an arrow contact; they lower health, widen
 * the sight and show blood, but death itself begins at a later EnemyAI tick. That death then plays
 * its clip, counts the kill and destroys the object.
 */
#include "characters/Mob.h"

#include "characters/ArrowDamage.h"
#include "characters/FightRules.h"
#include "core/SharedFlags.h"
#include "platform/engine/World.h"
#include "platform/physics/Collision.h"
#include "platform/storage/StoreService.h"

namespace steppe {

namespace {
void checkMob(const Mob& mob, ValidationReport& report) {
    CharacterClips::checkCycle(mob.attackClip, mob.dead, report);
}
} // namespace

void Mob::describe(Describe<Mob>& d) {
    d.looksForTag("Player");
    d.looksForTag("Arrow");
    d.field("speed", &Mob::speed);
    d.field("range", &Mob::range).atLeast(0);
    d.field("rangeOfTheView", &Mob::rangeOfTheView).atLeast(0);
    d.field("maxHealth", &Mob::maxHealth).atLeast(1);
    d.field("run", &Mob::run).expected();
    d.field("idle", &Mob::idle).expected();
    // The death and strike steps wait on the progress of dead and attackClip, so these two are
    // required; run and idle are only faded to.
    d.field("dead", &Mob::dead).required();
    d.field("attackClip", &Mob::attackClip).required();
    d.field("impacted", &Mob::impacted);
    d.field("health", &Mob::health).atLeast(0);
    d.field("attackStrenght", &Mob::attackStrenght);
    d.field("opponent", &Mob::opponent);
    d.field("blood", &Mob::blood);
    d.field("kan", &Mob::kan);
    d.field("destination", &Mob::destination);
    d.field("agent", &Mob::agent);
    d.field("ArrowDamage", &Mob::ArrowDamage);
    d.field("EnemyClose", &Mob::EnemyClose);
    d.field("_animation", &Mob::_animation);
    d.method("getHit", &Mob::getHit);
    d.method("KanAksin", &Mob::KanAksin);
    d.method("EnemyCatch", &Mob::EnemyCatch);
    d.method("EnemyAI", &Mob::EnemyAI);
    d.method("attack", &Mob::attack);
    d.check(&checkMob);
}

void Mob::Start() {
    _animation = getComponent<Animation>();
    CharacterClips::hold(_animation.get(), {&run, &idle, &dead, &attackClip});
    invokeRepeating("EnemyCatch", 1, 2.5);
    invokeRepeating("EnemyAI", 1, 0.1);
    // Read from the store once here, so a later change in the store does not reach a soldier that
    // has already started.
    ArrowDamage = arrowDamage(world().service<StoreService>().guarded());
    agent = getComponent<NavMeshAgent>();
    if (agent) destination = agent->destination();
    health = maxHealth;
}

void Mob::EnemyCatch() {
    targetFound_ = Reach::search(*this, "Player", EnemyClose);
}

void Mob::EnemyAI() {
    // A death once begun runs to its end, whatever became of the target.
    if (dying_) {
        dieMethod();
        return;
    }
    if (!targetFound_) return;
    if (!CharacterClips::playing(_animation.get(), attackClip)) impacted = false;
    if (isDead()) {
        dieMethod();
        return;
    }
    if (!EnemyClose) return;
    // In sight the soldier runs to the target and strikes it; out of sight it stands.
    const Reach reach(transform(), EnemyClose->transform(), range, rangeOfTheView);
    // With range 2 and rangeOfTheView 10, a target 5 away is chased, one 1 away is struck, and one
    // 15 away leaves the soldier idle.
    if (!reach.inRange() && reach.seen()) {
        chase();
    } else if (reach.seen()) {
        attack();
    } else if (_animation) {
        _animation->crossFade(idle.name);
    }
}

void Mob::chase() {
    destination = EnemyClose->transform().position();
    if (agent) agent->setDestination(destination);
    if (_animation) _animation->crossFade(run.name);
}

void Mob::attack() {
    if (!EnemyClose) return;
    Reach::face(transform(), EnemyClose->transform().position());
    if (_animation) _animation->play(attackClip.name);
    if (CharacterClips::past(_animation.get(), attackClip, 0.9) && !impacted) impacted = true;
}

void Mob::dieMethod() {
    dying_ = true;
    if (agent) agent->setStopped(true);
    // Dropping the tag at the first death tick keeps searches by the old tag from picking a dying
    // soldier.
    gameObject().setTag("Untagged");
    if (_animation) _animation->play(dead.name);
    // Later ticks come back here through dying_ until the clip is past 0.9; the kill is counted in
    // the same step that destroys the object.
    if (CharacterClips::past(_animation.get(), dead, 0.9)) {
        CanBariShared::experience += 1.0f;
        world().destroy(gameObject());
    }
}

bool Mob::isDead() const {
    return health <= 0;
}

float Mob::Distance(Vec3 a, Vec3 b) {
    return distance(a, b);
}

void Mob::getHit(int damage) {
    // Each hit widens the sight by 10, so a distant shooter gets noticed: from 15, two hits give
    // 35, enough to chase a target 30 away.
    rangeOfTheView += 10;
    health = std::max(health - damage, 0);
    KanAksin();
}

void Mob::OnCollisionEnter(Collision& collision) {
    if (GameObject* other = collision.gameObject()) arrowHit(*other);
}

void Mob::OnTriggerEnter(Collider& other) {
    arrowHit(other.gameObject());
}

void Mob::arrowHit(const GameObject& other) {
    if (!other.compareTag("Arrow")) return;
    rangeOfTheView += 10;
    // Health stops at zero: 20 less a damage of 35 gives 0, not -15.
    health = std::max(health - ArrowDamage, 0);
    KanAksin();
    KanAksin();
}

void Mob::KanAksin() {
    if (world().service<StoreService>().guarded().getInt("KanEfektiKapali") == 1) return;
    // The point is local to the soldier, so the blood turns with it.
    kan = transform().transformPoint({0.1f, 5.0f / 6.0f, 10.0f / 25.0f});
    if (!blood) return;
    GameObject& copy = world().instantiate(*blood, kan, transform().rotation());
    world().destroy(copy, 1);
}

STEPPE_COMPONENT(Mob)

} // namespace steppe
