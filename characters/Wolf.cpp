/*
 * Steers the companion wolf from two timers: EnemyCatch looks for an "Enemy" every 3 seconds, and
 * BotAI decides every 0.1 seconds whether to bite, chase, stand or return to the hero. Each
 * decision sets the agent's goal, an animator trigger and the hit box together, so the three must
 * stay in step. The hit box is opened only by attack and closed by the other moves.
 */
#include "characters/Wolf.h"

#include "characters/FightRules.h"
#include "core/SharedFlags.h"
#include "platform/combatkit/HeroController.h"
#include "platform/engine/World.h"
#include "platform/physics/Collision.h"

namespace steppe {

namespace {
void checkWolf(const Wolf& wolf, ValidationReport& report) {
    NoSide::check(wolf, report);
}
} // namespace

void Wolf::describe(Describe<Wolf>& d) {
    d.field("range", &Wolf::range).atLeast(0);
    d.field("range2", &Wolf::range2).atLeast(0);
    d.field("rangeOfTheView", &Wolf::rangeOfTheView).atLeast(0);
    d.field("maxHealth", &Wolf::maxHealth).atLeast(0);
    d.field("impacted", &Wolf::impacted);
    d.field("health", &Wolf::health).atLeast(0);
    d.field("player", &Wolf::player);
    d.field("anim", &Wolf::anim);
    d.field("destination", &Wolf::destination);
    d.field("agent", &Wolf::agent);
    d.field("EnemyClose", &Wolf::EnemyClose);
    d.field("box", &Wolf::box);
    d.field("aud", &Wolf::aud);
    d.method("EnemyCatch", &Wolf::EnemyCatch);
    d.method("BotAI", &Wolf::BotAI);
    d.method("attack", &Wolf::attack);
    d.check(&checkWolf);
}

void Wolf::Start() {
    // The hero is searched for only here; if none exists yet, player keeps its earlier value.
    if (auto* hero = world().findObjectOfType<HeroController>()) player = hero->gameObject().ref();
    box = AllyHitBox::of(gameObject());
    aud = getComponent<AudioSource>();
    anim = getComponent<Animator>();
    invokeRepeating("EnemyCatch", 1, 3);
    health = maxHealth;
    agent = getComponent<NavMeshAgent>();
    if (agent) destination = agent->destination();
    invokeRepeating("BotAI", 1, 0.1);
}

void Wolf::EnemyCatch() {
    targetFound_ = Reach::search(*this, "Enemy", EnemyClose);
}

void Wolf::BotAI() {
    // No target: keep near the hero.
    if (!targetFound_) {
        // Closes a box that the last bite left open, before the wolf turns to the hero.
        AllyHitBox::set(box.get(), false);
        if (nearHero())
            stand();
        else
            goToHero();
        return;
    }
    // The strike marker lasts one "Attack" state.
    if (!anim || anim->currentStateName() != "Attack") impacted = false;
    if (isDead()) {
        dieMethod();
        return;
    }
    if (!EnemyClose) return;
    // In sight the wolf runs to the target and bites it; out of sight it goes back to the hero, unless he
    // swims.
    const Reach reach(transform(), EnemyClose->transform(), range, rangeOfTheView);
    // With range 2 and rangeOfTheView 10, an enemy 5 away is chased and one 1 away is bitten; one
    // 15 away is out of sight, and the wolf minds the hero instead.
    if (!reach.inRange() && reach.seen()) {
        chase();
    } else if (reach.seen()) {
        attack();
    } else if (reach.lost()) {
        if (nearHero()) {
            // Stopping 0.1 inside range2 brings the wolf within the limit nearHero tests: with
            // range2 at 3 it halts at 2.9 and can stand, rather than stopping at the edge and
            // still running.
            setStoppingDistance(range2 - 0.1f);
            stand();
        } else if (SilahShared::Swimmming) {
            stand();
        } else {
            setStoppingDistance(range2 - 0.1f);
            goToHero();
        }
    }
}

// Without a hero to go to, the wolf stands where it is.
bool Wolf::nearHero() const {
    return !player || Distance(transform().position(), player->transform().position()) < range2;
}

void Wolf::setStoppingDistance(float distance) {
    if (agent) agent->stoppingDistance = distance;
}

void Wolf::trigger(const char* set, const char* resetFirst, const char* resetSecond) {
    if (!anim) return;
    // A trigger can stay set until a transition uses it, so the two rival ones are cleared first;
    // a stale "Run" could otherwise fire after the wolf has stopped.
    anim->resetTrigger(resetFirst);
    anim->resetTrigger(resetSecond);
    anim->setTrigger(set);
}

void Wolf::stand() {
    trigger("Idle", "Attack", "Run");
    AllyHitBox::set(box.get(), false);
}

void Wolf::goToHero() {
    if (player) {
        destination = player->transform().position();
        if (agent) agent->setDestination(destination);
    }
    trigger("Run", "Attack", "Idle");
    AllyHitBox::set(box.get(), false);
}

void Wolf::chase() {
    // The same margin as near the hero, here for the bite: with range 2 the agent stops at 1.9,
    // where BotAI switches from chase to attack.
    setStoppingDistance(range - 0.1f);
    destination = EnemyClose->transform().position();
    if (agent) agent->setDestination(destination);
    trigger("Run", "Attack", "Idle");
    AllyHitBox::set(box.get(), false);
}

void Wolf::attack() {
    // This method is public and registered by name, so it checks the target itself and does not
    // rely on BotAI.
    if (!EnemyClose) return;
    Reach::face(transform(), EnemyClose->transform().position());
    if (!anim) return;
    anim->setTrigger("Attack");
    // The box opens late in the state, past 0.9, and impacted keeps later ticks of the same state
    // from opening it again.
    if (anim->normalizedTime() > 0.9f && !impacted) {
        impacted = true;
        AllyHitBox::set(box.get(), true);
    }
}

// The wolf never dies: at no health it stops deciding and keeps what it was last told.
void Wolf::dieMethod() {}

bool Wolf::isDead() const {
    return health <= 0;
}

float Wolf::Distance(Vec3 a, Vec3 b) {
    return distance(a, b);
}

void Wolf::OnCollisionEnter(Collision& collision) {
    // A touch hands the other object to removeArrow and leaves the wolf's health as it is.
    NoSide::removeArrow(world(), collision.gameObject());
}

void Wolf::OnTriggerEnter(Collider& other) {
    NoSide::removeArrow(world(), &other.gameObject());
}

STEPPE_COMPONENT(Wolf)

} // namespace steppe
