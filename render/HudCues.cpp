/*
 * Times the red flash by comparing the hero's health with the value kept from the call before, and
 * turns a button's animator progress into the share left.
 */
#include "render/HudCues.h"

#include "platform/animation/Animator.h"
#include "platform/combatkit/HeroController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

#include <algorithm>

namespace steppe {

namespace {
constexpr double kFlash = 0.45; // seconds the edge stays red after a hit
}

float HudCues::hurt(const World& world) {
    const double now = world.time().unscaledTime;
    const HeroController* hero = world.findObjectOfType<HeroController>();
    float health = hero ? hero->health : -1;
    // Without a hero the kept health becomes -1, so the first reading of the next one is no hit.
    if (health >= 0 && health_ >= 0 && health < health_) hitAt_ = now;
    health_ = health;
    // Running on unscaled time, 0.09 s after a hit gives 1 - 0.09 / 0.45 = 0.8.
    return static_cast<float>(std::clamp(1 - (now - hitAt_) / kFlash, 0.0, 1.0));
}

std::optional<float> HudCues::recharge(const GameObject& image) const {
    const GameObject* button = image.transform().parent();
    const Animator* animator = button ? button->getComponent<Animator>() : nullptr;
    if (!animator || animator->currentStateName() != "Pressed") return std::nullopt;
    return std::clamp(1 - animator->normalizedTime(), 0.0f, 1.0f);
}

} // namespace steppe
