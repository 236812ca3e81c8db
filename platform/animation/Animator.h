#pragma once

#include "platform/animation/AnimatorController.h"
#include "platform/engine/Component.h"

#include <memory>
#include <string>

namespace steppe {

// A state machine of named states driven by triggers, bools and exit times. Scene fields: "controller"
// (its states, parameters and transitions) and "speed". Time in the state advances by delta × speed in
// the animation step; then at most one transition is taken, from any state first, in declared order.
// Re-enabling returns it to the default state with parameters at their defaults.
class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    AnimatorController controller;
    float speed = 1;

    // Stays set until a transition consumes it or it is reset.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;

    // Layer 0: the current state's name ("" without states) and time in it over its length.
    std::string currentStateName() const;
    float normalizedTime() const;
    bool isInState(const std::string& name) const;
    // Back to the default state, at time 0, with every parameter at its default.
    void rebind();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void describe(Describe<Animator>& d);

private:
    struct Impl;
    void advance(double delta);
    std::unique_ptr<Impl> impl_;
};

} // namespace steppe
