#include "characters/Mob.h"

#include "combat/CanBari.h"
#include "platform/engine/World.h"
#include "platform/physics/Collision.h"
#include "platform/storage/StoreService.h"

#include <limits>

namespace steppe {

namespace {

// Content attack clips last at least this long, so the 0.1 s cycle always sees the strike window.
constexpr double kShortestAttackClip = 1.2;

void checkMob(const Mob& mob, ValidationReport& report) {
    if (!mob.attackClip.empty() && mob.attackClip.length < kShortestAttackClip)
        report.warn("attackClip \"" + mob.attackClip.name +
                    "\" is shorter than 1.2 s: the 0.1 s cycle may miss its strike");
    if (!mob.dead.empty() && mob.dead.wrapMode != WrapMode::ClampForever)
        report.refuse("dead clip \"" + mob.dead.name +
                      "\" must be ClampForever, or the death never completes");
}

bool clipPlaying(const Ref<Animation>& animation, const AnimationClip& clip) {
    return animation && !clip.empty() && animation->isPlaying(clip.name);
}

// Past 90 percent of the clip: the strike moment and the end of a death.
bool pastNinetyPercent(const Ref<Animation>& animation, const AnimationClip& clip) {
    if (!animation || clip.empty()) return false;
    const AnimationState* state = animation->state(clip.name);
    return state && state->time > 0.9 * state->length();
}

} // namespace

void Mob::describe(Describe<Mob>& d) {
    d.field("speed", &Mob::speed);
    d.field("range", &Mob::range).atLeast(0);
    d.field("rangeOfTheView", &Mob::rangeOfTheView).atLeast(0);
    d.field("maxHealth", &Mob::maxHealth).atLeast(1);
    d.field("run", &Mob::run).expected();
    d.field("idle", &Mob::idle).expected();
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
    // The soldier's clips play on its own legacy animation, which may not list them itself.
    if (_animation)
        for (const AnimationClip* clip : {&run, &idle, &dead, &attackClip})
            if (!clip->empty() && !_animation->state(clip->name)) _animation->addClip(*clip);
    invokeRepeating("EnemyCatch", 1, 2.5);
    invokeRepeating("EnemyAI", 1, 0.1);
    GuardedStore& guarded = world().service<StoreService>().guarded();
    ArrowDamage = guarded.getInt("Yay2") == 1 || guarded.getInt("Yay3") == 1 ? 160 : 95;
    if (guarded.getInt("Selvar") == 1) ArrowDamage += 50;
    agent = getComponent<NavMeshAgent>();
    if (agent) destination = agent->destination();
    health = maxHealth;
}

void Mob::EnemyCatch() {
    GameObject* found = FindClosestEnemy();
    EnemyClose = found;
    targetFound_ = found != nullptr;
}

GameObject* Mob::FindClosestEnemy() const {
    GameObject* closest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    const Vec3 position = transform().position();
    for (GameObject* candidate : world().findAllWithTag("Player")) {
        float d = sqrDistance(candidate->transform().position(), position);
        if (d < best) {
            closest = candidate;
            best = d;
        }
    }
    return closest;
}

void Mob::EnemyAI() {
    if (!targetFound_) return;
    if (!clipPlaying(_animation, attackClip)) impacted = false;
    if (isDead()) {
        dieMethod();
        return;
    }
    if (!EnemyClose) return;
    if (!inRange() && seePlayer()) {
        chase();
    } else if (seePlayer()) {
        attack();
    } else if (_animation) {
        _animation->crossFade(idle.name);
    }
}

bool Mob::inRange() const {
    return Distance(transform().position(), EnemyClose->transform().position()) < range;
}

bool Mob::seePlayer() const {
    return Distance(transform().position(), EnemyClose->transform().position()) <
           static_cast<float>(rangeOfTheView);
}

void Mob::chase() {
    destination = EnemyClose->transform().position();
    if (agent) agent->setDestination(destination);
    if (_animation) _animation->crossFade(run.name);
}

void Mob::attack() {
    if (!EnemyClose) return;
    Vec3 target = EnemyClose->transform().position();
    transform().lookAt({target.x, transform().position().y, target.z});
    if (_animation) _animation->play(attackClip.name);
    if (pastNinetyPercent(_animation, attackClip) && !impacted) impacted = true;
}

void Mob::dieMethod() {
    if (agent) agent->setStopped(true);
    gameObject().setTag("Untagged");
    if (_animation) _animation->play(dead.name);
    if (pastNinetyPercent(_animation, dead)) {
        CanBari::experience += 1.0f;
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
    health = std::max(health - ArrowDamage, 0);
    KanAksin();
    KanAksin();
}

void Mob::KanAksin() {
    if (world().service<StoreService>().guarded().getInt("KanEfektiKapali") == 1) return;
    kan = transform().transformPoint({0.1f, 5.0f / 6.0f, 10.0f / 25.0f});
    if (!blood) return;
    GameObject& copy = world().instantiate(*blood, kan, transform().rotation());
    world().destroy(copy, 1);
}

STEPPE_COMPONENT(Mob)

} // namespace steppe
