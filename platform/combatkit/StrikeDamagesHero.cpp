#include "platform/combatkit/StrikeDamagesHero.h"

#include "platform/combatkit/FighterFields.h"
#include "platform/combatkit/HeroController.h"
#include "platform/engine/World.h"

namespace steppe {

namespace {
void checkWiring(const StrikeDamagesHero& wiring, ValidationReport& report) {
    std::string unknown =
        FighterFields::unknown(wiring.fighter, {wiring.strikeField, wiring.rangeField, wiring.damageField});
    if (!unknown.empty()) report.refuse(unknown);
}
} // namespace

STEPPE_COMPONENT(StrikeDamagesHero)

void StrikeDamagesHero::describe(Describe<StrikeDamagesHero>& d) {
    d.field("fighter", &StrikeDamagesHero::fighter);
    d.field("strikeField", &StrikeDamagesHero::strikeField);
    d.field("rangeField", &StrikeDamagesHero::rangeField);
    d.field("damageField", &StrikeDamagesHero::damageField);
    d.check(&checkWiring);
}

// Runs after the frame's delayed calls, so it sees the flag in the frame whose decision cycle set it.
void StrikeDamagesHero::LateUpdate() {
    FighterFields fields(gameObject(), fighter);
    bool striking = fields && fields.flag(strikeField);
    bool rose = striking && !struck_;
    struck_ = striking;
    if (!rose) return;
    HeroController* hero = world().findObjectOfType<HeroController>();
    if (!hero) return;
    float range = static_cast<float>(fields.number(rangeField));
    if (distance(hero->transform().position(), transform().position()) >= range) return;
    hero->changeHealth(-static_cast<float>(fields.number(damageField)));
}

} // namespace steppe
