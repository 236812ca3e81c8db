/*
 * Runs a wolf that fights beside the hero, deciding anew every frame in `LateUpdate`. With no
 * "Enemy" in the level it follows the hero; otherwise it measures the distance to the nearest one
 * and chases, bites or goes back. It walks by turning towards its goal and moving the controller
 * forward. The bite goes straight to the soldier's `getHit` at a set point of the attack clip,
 * with no hit box involved. Damage to the wolf only lowers `health`, which the next `LateUpdate`
 * shows on the bar and tests for death.
 */
#include "characters/Kurt.h"

#include "characters/FightRules.h"
#include "characters/Mob.h"
#include "core/LevelOutcome.h"
#include "platform/engine/World.h"
#include "platform/media/AudioSource.h"

#include <algorithm>

namespace steppe {

namespace {
void checkKurt(const Kurt& kurt, ValidationReport& report) {
    NoSide::check(kurt, report);
}
} // namespace

void Kurt::describe(Describe<Kurt>& d) {
    d.field("speed", &Kurt::speed);
    d.field("range", &Kurt::range).atLeast(0);
    d.field("range2", &Kurt::range2).atLeast(0);
    d.field("rangeOfTheView", &Kurt::rangeOfTheView).atLeast(0);
    d.field("controller", &Kurt::controller).expected();
    d.field("maxHealth", &Kurt::maxHealth).atLeast(0);
    d.field("run", &Kurt::run).expected();
    d.field("idle", &Kurt::idle).expected();
    // Required because the wolf is removed by this clip's progress; with an empty one `dieMethod`
    // would return early each time.
    d.field("dead", &Kurt::dead).required();
    d.field("attackClip", &Kurt::attackClip).required();
    d.field("impacted", &Kurt::impacted);
    d.field("health", &Kurt::health).atLeast(0);
    d.field("attackStrenght", &Kurt::attackStrenght);
    d.field("player", &Kurt::player).expected();
    d.field("opponent", &Kurt::opponent);
    d.field("OverMenu", &Kurt::OverMenu);
    d.field("Canbar", &Kurt::Canbar);
    d.field("CanbarArka", &Kurt::CanbarArka);
    d.field("healthPercentage", &Kurt::healthPercentage);
    d.field("AtakSesi", &Kurt::AtakSesi);
    d.field("soundplayed", &Kurt::soundplayed);
    d.method("getHit", &Kurt::getHit);
    d.method("attack", &Kurt::attack);
    d.check(&checkKurt);
}

void Kurt::Start() {
    CharacterClips::hold(animation(), {&run, &idle, &dead, &attackClip});
    soundplayed = false;
    health = maxHealth;
}

void Kurt::LateUpdate() {
    // Floating bar: its fill follows the health, its canvas keeps one heading while the wolf turns.
    if (Canbar && CanbarArka) {
        // Health 75 of 100 gives a fill of 0.75. A `maxHealth` of zero gives an empty bar instead
        // of a division by zero.
        Canbar->transform().setLocalScale({maxHealth != 0 ? health / maxHealth : 0, 1, 1});
        CanbarArka->transform().setRotation(Quat::euler({transform().eulerAngles().x, 0, 0}));
    }
    // No enemy left: keep near the hero.
    if (!world().findWithTag("Enemy")) {
        follow();
        if (!CharacterClips::playing(animation(), attackClip)) {
            impacted = false;
            soundplayed = false;
        }
        // This branch returns before the common death check, so it needs its own.
        if (isDead()) dieMethod();
        return;
    }
    // The strike marker lasts one attack play.
    if (!CharacterClips::playing(animation(), attackClip)) {
        impacted = false;
        soundplayed = false;
    }
    if (isDead()) {
        dieMethod();
        return;
    }
    // In sight the wolf runs to the nearest enemy and bites it; out of sight it goes back to the hero.
    GameObject* target = FindClosestEnemy();
    if (!target) return;
    // Sight outweighs range: with `range` 5 and `rangeOfTheView` 3, an enemy at 4 counts as lost
    // and the wolf follows the hero.
    const Reach reach(transform(), target->transform(), range, rangeOfTheView);
    if (!reach.inRange() && reach.seen()) {
        chase();
    } else if (reach.seen()) {
        attack();
    } else if (reach.lost()) {
        follow();
    }
}

GameObject* Kurt::FindClosestEnemy() const {
    return Reach::nearest(world(), "Enemy", transform().position());
}

Animation* Kurt::animation() const {
    return getComponent<Animation>();
}

// Goes wherever the wolf faces, so callers turn it towards the goal first.
void Kurt::walkForward() {
    if (controller) controller->simpleMove(transform().forward() * speed);
}

// Walks to the hero from `range2` on; closer, stands.
void Kurt::follow() {
    Animation* clips = animation();
    if (player && distance(transform().position(), player->transform().position()) >= range2) {
        transform().lookAt(player->transform().position());
        walkForward();
        if (clips) clips->crossFade(run.name);
    } else if (clips) {
        clips->crossFade(idle.name);
    }
}

void Kurt::chase() {
    GameObject* target = FindClosestEnemy();
    if (!target) return;
    // Aims at the target's actual height, so on a slope the wolf tilts up or down, unlike the
    // soldiers' level `Reach::face`.
    transform().lookAt(target->transform().position());
    walkForward();
    if (Animation* clips = animation()) clips->crossFade(run.name);
}

// Looks for the nearest enemy again instead of taking the one from `LateUpdate`, as it can also be
// called by name. The bite therefore lands on whoever is nearest at that moment, not on the enemy
// the clip began with.
void Kurt::attack() {
    GameObject* target = FindClosestEnemy();
    if (!target) return;
    transform().lookAt(target->transform().position());
    Animation* clips = animation();
    if (clips) clips->play(attackClip.name);
    Mob* soldier = target->getComponent<Mob>();
    // Set from the first frame of the attack, so the soldier has the wolf as its opponent before
    // the bite lands.
    if (soldier) soldier->opponent = gameObject().ref();
    if (CharacterClips::past(clips, attackClip, 0.9) && !impacted) {
        // The bite is spent even on an enemy without a `Mob`, which takes no damage from it. In a
        // 1 s clip it falls after 0.9 s, and the marker keeps the remaining frames from biting
        // again.
        impacted = true;
        if (soldier) soldier->getHit(attackStrenght);
    }
    if (CharacterClips::past(clips, attackClip, 0.1) && !soundplayed && !AtakSesi.empty()) {
        soundplayed = true;
        if (auto* source = getComponent<AudioSource>()) source->PlayOneShot(AtakSesi);
    }
}

// Called every frame while the health is zero: it returns early until 90% of the clip has played,
// and only then ends the level and removes the wolf.
void Kurt::dieMethod() {
    Animation* clips = animation();
    if (clips) clips->play(dead.name);
    if (!CharacterClips::past(clips, dead, 0.9)) return;
    // Only a wolf with an `OverMenu` costs the player the level; any other simply disappears. Time
    // is stopped here, after the wait, because the death clip needs it running to get this far.
    if (OverMenu) {
        world().setTimeScale(0);
        OverMenu->setActive(true);
        LevelOutcome::lost(world());
    }
    world().destroy(gameObject());
}

bool Kurt::isDead() const {
    return health <= 0;
}

void Kurt::getHit(int damage) {
    // Kept from falling below zero, which would also turn the bar's scale negative: 20 less 50
    // gives 0.
    health = std::max(health - static_cast<float>(damage), 0.0f);
}

STEPPE_COMPONENT(Kurt)

} // namespace steppe
