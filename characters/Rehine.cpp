/*
 * Runs the hostage once per frame, after the ordinary updates: it dies, follows the hero, plays
 * its clip beside him or stands, in that order of checks. The hero is looked up at the start and
 * once more shortly after, and the frame logic does nothing but handle death while he is missing.
 * Damage from getHit only lowers health; the next LateUpdate notices it.
 */
#include "characters/Rehine.h"

#include "characters/FightRules.h"
#include "core/SharedFlags.h"
#include "platform/animation/Animation.h"
#include "platform/engine/World.h"

#include <algorithm>

namespace steppe {

void Rehine::describe(Describe<Rehine>& d) {
    d.looksForTag("Player");
    d.field("speed", &Rehine::speed);
    d.field("range", &Rehine::range).atLeast(0);
    d.field("rangeOfTheView", &Rehine::rangeOfTheView).atLeast(0);
    d.field("controller", &Rehine::controller).expected();
    d.field("player", &Rehine::player);
    d.field("maxHealth", &Rehine::maxHealth).atLeast(1);
    d.field("run", &Rehine::run).expected();
    d.field("idle", &Rehine::idle).expected();
    d.field("dead", &Rehine::dead).required();
    d.field("attackClip", &Rehine::attackClip).required();
    d.field("impacted", &Rehine::impacted);
    d.field("health", &Rehine::health).atLeast(0);
    d.field("attackStrenght", &Rehine::attackStrenght);
    d.method("getHit", &Rehine::getHit);
    d.method("attack", &Rehine::attack);
    d.method("Takip", &Rehine::Takip);
}

void Rehine::Start() {
    CharacterClips::hold(animation(), {&run, &idle, &dead, &attackClip});
    health = maxHealth;
    player = world().findObjectOfType<HeroController>();
    // The second search, 0.1 seconds later, covers a hero who was not yet in the world at the
    // first one.
    invoke("Takip", 0.1);
}

void Rehine::Takip() {
    player = world().findObjectOfType<HeroController>();
}

void Rehine::LateUpdate() {
    // The strike marker lasts one play of the clip.
    if (!CharacterClips::playing(animation(), attackClip)) impacted = false;
    // Checked before the hero, so a hostage without one can still die.
    if (isDead()) {
        dieMethod();
        return;
    }
    if (!player) return;
    // In sight the hostage walks to the hero and, beside him, plays its clip; out of sight it stands.
    const Reach reach(transform(), player->transform(), range, rangeOfTheView);
    if (!reach.inRange() && reach.seen()) {
        follow();
    } else if (reach.seen()) {
        attack();
    } else if (Animation* clips = animation()) {
        clips->crossFade(idle.name);
    }
}

Animation* Rehine::animation() const {
    return getComponent<Animation>();
}

void Rehine::follow() {
    // Turning comes first because the move below goes along the hostage's own forward direction.
    Reach::face(transform(), player->transform().position());
    if (controller) controller->simpleMove(transform().forward() * speed);
    if (Animation* clips = animation()) clips->crossFade(run.name);
}

void Rehine::attack() {
    if (!player) return;
    Reach::face(transform(), player->transform().position());
    Animation* clips = animation();
    if (clips) clips->play(attackClip.name);
    // Several frames may fall past 0.9 of one play. The marker lets only the first send the
    // message: with attackStrenght 5 and four such frames, the fighter gets 5, not 20.
    if (CharacterClips::past(clips, attackClip, 0.9) && !impacted) {
        impacted = true;
        // The fighter lives in the combat layer, which builds on this one: it is reached by name.
        player->gameObject().sendMessage("getHit", attackStrenght);
    }
}

// The hostage keeps its tag while dying.
void Rehine::dieMethod() {
    Animation* clips = animation();
    if (clips) clips->play(dead.name);
    // No dying flag is needed: nothing in this class raises health after Start, so LateUpdate
    // returns here each frame until the clip is nearly done.
    if (CharacterClips::past(clips, dead, 0.9)) {
        CanBariShared::experience += 1.0f;
        world().destroy(gameObject());
    }
}

bool Rehine::isDead() const {
    return health <= 0;
}

void Rehine::getHit(int damage) {
    health = std::max(health - damage, 0);
}

STEPPE_COMPONENT(Rehine)

} // namespace steppe
