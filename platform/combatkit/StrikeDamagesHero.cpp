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

void StrikeDamagesHero::Start() {
    bind();
}

void StrikeDamagesHero::bind() {
    fields_ = FighterFields(gameObject(), fighter);
    strike_ = fields_.field(strikeField);
    range_ = fields_.field(rangeField);
    damage_ = fields_.field(damageField);
}

// Runs after the frame's delayed calls, so it sees the flag in the frame whose decision cycle set it.
void StrikeDamagesHero::LateUpdate() {
    if (!fields_) bind(); // a fighter added after Start is read as soon as it is there
    bool striking = fields_ && fields_.flag(strike_);
    bool rose = striking && !struck_;
    struck_ = striking;
    if (!rose) return;
    HeroController* hero = world().findObjectOfType<HeroController>();
    if (!hero) return;
    float range = static_cast<float>(fields_.number(range_));
    if (distance(hero->transform().position(), transform().position()) >= range) return;
    hero->changeHealth(-static_cast<float>(fields_.number(damage_)));
}

} // namespace steppe
