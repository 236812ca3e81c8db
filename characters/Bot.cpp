/*
 * Runs an allied soldier off two repeating timers that `Start` sets going: one looks for the
 * nearest "Enemy" every 3 s, the other decides every 0.1 s what to do. The search leaves its
 * result in `targetFound_` and `EnemyClose`, from which the decision picks between following the
 * hero, chasing and striking. Strike and death are timed by how far a clip has played, so both
 * take several decision steps to complete. `getHit` lowers the health but starts no death itself;
 * that is left to the decision step.
 */
#include "characters/Bot.h"

#include "characters/FightRules.h"
#include "core/SharedFlags.h"
#include "platform/combatkit/HeroController.h"
#include "platform/engine/World.h"
#include "platform/physics/Collision.h"

#include <algorithm>

namespace steppe {

namespace {
void checkBot(const Bot& bot, ValidationReport& report) {
    CharacterClips::checkCycle(bot.attackClip, bot.dead, report);
    NoSide::check(bot, report);
}
} // namespace

void Bot::describe(Describe<Bot>& d) {
    d.field("range", &Bot::range).atLeast(0);
    d.field("range2", &Bot::range2).atLeast(0);
    d.field("rangeOfTheView", &Bot::rangeOfTheView).atLeast(0);
    d.field("maxHealth", &Bot::maxHealth).atLeast(0);
    d.field("run", &Bot::run).expected();
    d.field("idle", &Bot::idle).expected();
    // Required because `dieMethod` removes the soldier by this clip's progress: with an empty clip
    // `past` stays false and the body would remain.
    d.field("dead", &Bot::dead).required();
    d.field("attackClip", &Bot::attackClip).required();
    d.field("impacted", &Bot::impacted);
    d.field("health", &Bot::health).atLeast(0);
    d.field("AtakSesi", &Bot::AtakSesi);
    d.field("soundplayed", &Bot::soundplayed);
    d.field("player", &Bot::player);
    d.field("blood", &Bot::blood);
    d.field("kan", &Bot::kan);
    d.field("anim", &Bot::anim);
    d.field("destination", &Bot::destination);
    d.field("agent", &Bot::agent);
    d.field("EnemyClose", &Bot::EnemyClose);
    d.field("box", &Bot::box);
    d.field("aud", &Bot::aud);
    // `Start` names `EnemyCatch` and `BotAI` as strings for its timers, so a rename has to change
    // both places.
    d.method("EnemyCatch", &Bot::EnemyCatch);
    d.method("BotAI", &Bot::BotAI);
    d.method("attack", &Bot::attack);
    d.method("getHit", &Bot::getHit);
    d.method("KanAksin", &Bot::KanAksin);
    d.check(&checkBot);
}

void Bot::Start() {
    if (auto* hero = world().findObjectOfType<HeroController>()) player = hero->gameObject().ref();
    anim = getComponent<Animation>();
    CharacterClips::hold(anim.get(), {&run, &idle, &dead, &attackClip});
    box = AllyHitBox::of(gameObject());
    aud = getComponent<AudioSource>();
    invokeRepeating("EnemyCatch", 1, 3);
    // Whatever health the scene holds is replaced by the full value here.
    health = maxHealth;
    soundplayed = false;
    agent = getComponent<NavMeshAgent>();
    if (agent) destination = agent->destination();
    invokeRepeating("BotAI", 1, 0.1);
}

// Between searches the soldier sticks to its target for up to 3 s, even if another enemy comes
// nearer.
void Bot::EnemyCatch() {
    targetFound_ = Reach::search(*this, "Enemy", EnemyClose);
}

void Bot::BotAI() {
    // A death once begun runs to its end, whatever became of the target.
    if (dying_) {
        dieMethod();
        return;
    }
    // No target: keep near the hero.
    if (!targetFound_) {
        // A strike may have left the box on when its target went, so it is switched off before the
        // soldier falls back to the hero.
        AllyHitBox::set(box.get(), false);
        if (nearHero())
            stand();
        else
            goToHero();
        return;
    }
    // The strike marker lasts one attack play.
    if (!CharacterClips::playing(anim.get(), attackClip)) {
        impacted = false;
        soundplayed = false;
    }
    if (isDead()) {
        dieMethod();
        return;
    }
    // The target has gone since the last search: the soldier carries on with what it was doing
    // until the next search settles `targetFound_`.
    if (!EnemyClose) return;
    // In sight the soldier runs to the target and strikes it; out of sight it goes back to the hero, unless
    // he swims.
    const Reach reach(transform(), EnemyClose->transform(), range, rangeOfTheView);
    // With `range` 2 and `rangeOfTheView` 20, a target at 10 is chased, at exactly 2 still chased,
    // at 1.5 struck, and at 25 given up.
    if (!reach.inRange() && reach.seen()) {
        chase();
    } else if (reach.seen()) {
        attack();
    } else if (reach.lost()) {
        if (nearHero())
            stand();
        else if (SilahShared::Swimmming)
            stand();
        else
            goToHero();
    }
}

// Without a hero to go to, the soldier stands where it is.
bool Bot::nearHero() const {
    return !player || Distance(transform().position(), player->transform().position()) < range2;
}

void Bot::stand() {
    if (anim) anim->crossFade(idle.name);
    AllyHitBox::set(box.get(), false);
}

void Bot::goToHero() {
    if (player) {
        destination = player->transform().position();
        if (agent) agent->setDestination(destination);
    }
    if (anim) anim->crossFade(run.name);
    AllyHitBox::set(box.get(), false);
}

// Expects a live `EnemyClose`, which `BotAI` has just checked. Called every 0.1 s, it keeps moving
// the destination along with the target.
void Bot::chase() {
    destination = EnemyClose->transform().position();
    if (agent) agent->setDestination(destination);
    if (anim) anim->crossFade(run.name);
    AllyHitBox::set(box.get(), false);
}

void Bot::attack() {
    if (!EnemyClose) return;
    Reach::face(transform(), EnemyClose->transform().position());
    if (anim) anim->play(attackClip.name);
    // In a 1.5 s clip the sound is due after 0.15 s and the strike after 1.35 s. Later cycles of
    // the same play also pass these tests, so the two markers hold each to once.
    if (CharacterClips::past(anim.get(), attackClip, 0.9) && !impacted) {
        impacted = true;
        // Nothing in `attack` switches the box off again: that happens when the soldier next
        // stands, runs or dies.
        AllyHitBox::set(box.get(), true);
    }
    if (CharacterClips::past(anim.get(), attackClip, 0.1) && !soundplayed && !AtakSesi.empty()) {
        soundplayed = true;
        if (aud) aud->PlayOneShot(AtakSesi);
    }
}

// Has to be called repeatedly: the first call starts the clip, and a later one removes the soldier
// once 90% has played, after 1.8 s of a 2 s clip. `dying_` makes `BotAI` keep calling it.
void Bot::dieMethod() {
    dying_ = true;
    if (agent) agent->setStopped(true);
    if (anim) anim->play(dead.name);
    AllyHitBox::set(box.get(), false);
    if (CharacterClips::past(anim.get(), dead, 0.9)) world().destroy(gameObject());
}

bool Bot::isDead() const {
    return health <= 0;
}

float Bot::Distance(Vec3 a, Vec3 b) {
    return distance(a, b);
}

// Health stops at zero: 30 less 50 gives 0, not -20.
void Bot::getHit(int damage) {
    health = std::max(health - static_cast<float>(damage), 0.0f);
    KanAksin();
}

void Bot::KanAksin() {
    if (!blood) return;
    // A point in the soldier's own space, about 0.83 up and 0.2 ahead, so it turns with the body.
    kan = transform().transformPoint({0.1f, 5.0f / 6.0f, 10.0f / 50.0f});
    GameObject& copy = world().instantiate(*blood, kan, transform().rotation());
    world().destroy(copy, 1);
}

void Bot::OnCollisionEnter(Collision& collision) {
    NoSide::removeArrow(world(), collision.gameObject());
}

void Bot::OnTriggerEnter(Collider& other) {
    NoSide::removeArrow(world(), &other.gameObject());
}

STEPPE_COMPONENT(Bot)

} // namespace steppe
