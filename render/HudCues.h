#pragma once

#include <optional>

namespace steppe {

class GameObject;
class World;

// What the heads-up display shows of the hero's state without a behaviour of its own: the red flash at the
// screen's edge when he is hit, and how much of a special attack's recharge is left on its button.
// It only reads the world.
class HudCues {
public:
    // The flash's strength, 1 just after the hero's health went down, fading to 0.
    float hurt(const World& world);
    // For an image on a button whose animator is "Pressed": the share of the press still to run.
    std::optional<float> recharge(const GameObject& image) const;

private:
    float health_ = -1;
    double hitAt_ = -1e9;
};

} // namespace steppe
