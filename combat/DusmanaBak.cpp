/*
 * Keeps track of the nearest enemy and whether it is within range. DusmanaBaksin also turns the
 * hero and commits the picked attack on the action bar, while HorseEnemyHealthShow only updates
 * the focus. Both leave see and Dusman untouched when no enemy is found or the hero is dead.
 */
#include "combat/DusmanaBak.h"

#include "characters/FightRules.h"
#include "combat/CanBari.h"
#include "platform/combatkit/HeroController.h"
#include "platform/engine/World.h"

namespace steppe {

void DusmanaBak::describe(Describe<DusmanaBak>& d) {
    d.field("range", &DusmanaBak::range).atLeast(0);
    d.field("theCM", &DusmanaBak::theCM);
    d.field("see", &DusmanaBak::see);
    d.field("Dusman", &DusmanaBak::Dusman);
    d.method("DusmanaBaksin", &DusmanaBak::DusmanaBaksin);
    d.method("HorseEnemyHealthShow", &DusmanaBak::HorseEnemyHealthShow);
}

void DusmanaBak::Start() {
    theCM = world().findObjectOfType<CanBari>();
    see = false;
}

// Static, so the fighter can search from its own object without holding a DusmanaBak.
GameObject* DusmanaBak::FindClosestEnemy(const GameObject& from) {
    return Reach::nearest(*from.world(), "Enemy", from.transform().position());
}

GameObject* DusmanaBak::FindClosestEnemy() const {
    return FindClosestEnemy(gameObject());
}

namespace {

// Within reach (the distance may equal it) the enemy comes into focus; beyond it focus is lost.
void focus(DusmanaBak& aid, GameObject& enemy, bool turn) {
    Transform& self = aid.transform();
    Vec3 target = enemy.transform().position();
    if (distance(target, self.position()) <= static_cast<float>(aid.range)) {
        if (turn) Reach::face(self, target);
        aid.see = true;
        aid.Dusman = &enemy;
    } else {
        aid.see = false;
    }
}

// A hero without a HeroController counts as alive.
bool heroDead(const DusmanaBak& aid) {
    const auto* hero = aid.getComponent<HeroController>();
    return hero && hero->isDead();
}

} // namespace

void DusmanaBak::DusmanaBaksin() {
    GameObject* enemy = FindClosestEnemy();
    if (!enemy || heroDead(*this)) return;
    // Comes before the range test, so a picked special starts its recharge even if the nearest
    // enemy is out of reach.
    if (theCM) theCM->Saldirma();
    focus(*this, *enemy, true);
}

void DusmanaBak::HorseEnemyHealthShow() {
    GameObject* enemy = FindClosestEnemy();
    if (!enemy || heroDead(*this)) return;
    focus(*this, *enemy, false);
}

STEPPE_COMPONENT(DusmanaBak)

} // namespace steppe
