/*
 * Runs a state machine for one component: a step adds scaled time to the current state, takes at
 * most one transition and poses the object from the state's clip. Runtime data lives in Impl,
 * where `values` runs parallel to the controller's parameters and `state` indexes its states;
 * reset rebuilds both. The parameter and state accessors go through ensureReady first, which
 * builds this data on first use. OnEnable registers the component with AnimationWorld, which then
 * drives advance until OnDisable.
 */
#include "platform/animation/Animator.h"

#include "platform/animation/AnimationWorld.h"
#include "platform/animation/ClipBinding.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace steppe {

STEPPE_COMPONENT(Animator)

namespace {
// Times in a state are sums of frame steps; an exit time counts as reached within this margin.
constexpr double kTimeEpsilon = 1e-9;
} // namespace

struct Animator::Impl {
    bool ready = false;
    bool enabledBefore = false;
    int state = -1;
    double time = 0;
    std::vector<bool> values;
    ClipBinding binding;
    std::set<std::string> reportedMissing;

    // Also restarts the current state from time 0. The clip is bound once per entry, and pose uses
    // that binding on the steps that follow.
    void enter(Animator& owner, int index) {
        bool restart = state == index;
        state = index;
        time = 0;
        const AnimatorStateInfo& s = owner.controller.states[index];
        binding.bind(s.clip, owner.gameObject());
        // A restart is no new state: a button told "Normal" every frame would fill the trace.
        if (owner.hasWorld() && !restart)
            owner.world().trace().write("anim", {{"object", owner.gameObject().name()}, {"state", s.name}});
    }

    void reset(Animator& owner) {
        ready = true;
        values.clear();
        // Triggers start unset; only a bool takes its declared default.
        for (const AnimatorParameter& p : owner.controller.parameters)
            values.push_back(p.type == ParameterType::Bool && p.defaultValue);
        // Cleared before enter, or a rebind while in the default state would look like a restart
        // and write no trace.
        state = -1;
        time = 0;
        if (!owner.controller.states.empty()) enter(owner, owner.controller.defaultState);
    }

    // Parameters may be set before the animator woke, by behaviours that woke first.
    void ensureReady(Animator& owner) {
        if (!ready) reset(owner);
    }

    // Index into `values`, or -1 for a name that is unknown or of the other type, which callers
    // ignore. A miss is logged once per name, so a call made every frame does not flood the log.
    // Without a world the name is not remembered either, so a later miss can still be reported.
    int parameter(const Animator& owner, const std::string& name, ParameterType type) {
        int index = owner.controller.findParameter(name);
        if (index >= 0 && owner.controller.parameters[index].type == type) return index;
        if (owner.hasWorld() && reportedMissing.insert(name).second)
            owner.world().log().error("Animator on \"" + owner.gameObject().name() + "\" has no " +
                                      (type == ParameterType::Bool ? "bool" : "trigger") + " \"" + name +
                                      "\"");
        return -1;
    }

    bool holds(const AnimatorTransition& t, const Animator& owner) const {
        for (const AnimatorCondition& c : t.conditions)
            if (values[c.parameter] != c.value) return false;
        // The exit time counts in state lengths: 0.75 in a state of length 2 is reached at time
        // 1.5. `time` is not wrapped for loops, so an exit time of 2 means two full lengths.
        if (t.exitTime) {
            double length = owner.controller.states[state].length;
            if (time < *t.exitTime * length - kTimeEpsilon) return false;
        }
        return true;
    }

    // Transitions from any state come before those of the current state; within each group the
    // first declared match wins. Without the mayLeadIntoCurrent test, a bool that stays true would
    // restart its target state on every step.
    const AnimatorTransition* chooseTransition(const Animator& owner) const {
        const auto& transitions = owner.controller.transitions;
        for (const AnimatorTransition& t : transitions)
            if (t.from < 0 && (t.to != state || t.mayLeadIntoCurrent) && holds(t, owner)) return &t;
        for (const AnimatorTransition& t : transitions)
            if (t.from == state && holds(t, owner)) return &t;
        return nullptr;
    }

    void pose(const Animator& owner) const {
        const AnimationClip& clip = owner.controller.states[state].clip;
        if (clip.empty()) return;
        // Past its end a clip that does not loop holds its last pose. A loop wraps by the clip's
        // length, not the state's: time 2 in a clip of 0.8 samples at 0.4.
        double at = std::clamp(time, 0.0, clip.length);
        if (clip.wrapMode == WrapMode::Loop && clip.length > 0) {
            at = std::fmod(time, clip.length);
            // fmod keeps the sign of the time, which is negative when playing backwards: -0.1 in a
            // clip of 0.8 becomes 0.7.
            if (at < 0) at += clip.length;
        }
        binding.apply(clip, at);
    }
};

Animator::Animator() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Animator::~Animator() = default;

void Animator::describe(Describe<Animator>& d) {
    d.field("controller", &Animator::controller);
    d.field("speed", &Animator::speed);
    d.method("SetTrigger", &Animator::setTrigger);
    d.method("ResetTrigger", &Animator::resetTrigger);
    d.method("Rebind", &Animator::rebind);
}

void Animator::setTrigger(const std::string& name) {
    impl_->ensureReady(*this);
    int index = impl_->parameter(*this, name, ParameterType::Trigger);
    if (index >= 0) impl_->values[index] = true;
}

void Animator::resetTrigger(const std::string& name) {
    impl_->ensureReady(*this);
    int index = impl_->parameter(*this, name, ParameterType::Trigger);
    if (index >= 0) impl_->values[index] = false;
}

void Animator::setBool(const std::string& name, bool value) {
    impl_->ensureReady(*this);
    int index = impl_->parameter(*this, name, ParameterType::Bool);
    if (index >= 0) impl_->values[index] = value;
}

bool Animator::getBool(const std::string& name) const {
    impl_->ensureReady(const_cast<Animator&>(*this));
    int index = impl_->parameter(*this, name, ParameterType::Bool);
    return index >= 0 && impl_->values[index];
}

std::string Animator::currentStateName() const {
    impl_->ensureReady(const_cast<Animator&>(*this));
    return impl_->state < 0 ? std::string() : controller.states[impl_->state].name;
}

float Animator::normalizedTime() const {
    impl_->ensureReady(const_cast<Animator&>(*this));
    if (impl_->state < 0) return 0;
    // Decoded states have a length above 0, so the division holds. The result passes 1 once the
    // state has run its length.
    return static_cast<float>(impl_->time / controller.states[impl_->state].length);
}

bool Animator::isInState(const std::string& name) const {
    impl_->ensureReady(const_cast<Animator&>(*this));
    return impl_->state >= 0 && controller.states[impl_->state].name == name;
}

void Animator::rebind() {
    impl_->reset(*this);
    // Posed at once, so the object does not keep its old pose until the next animation step.
    if (impl_->state >= 0) impl_->pose(*this);
}

void Animator::Awake() {
    impl_->ensureReady(*this);
}

void Animator::OnEnable() {
    // The first enable keeps parameters that were set beforehand; later ones start over.
    if (impl_->enabledBefore) rebind();
    impl_->enabledBefore = true;
    world().service<AnimationWorld>().add(
        *this, [](Component& c, double delta) { static_cast<Animator&>(c).advance(delta); });
}

void Animator::OnDisable() {
    if (auto* service = world().findService<AnimationWorld>()) service->remove(*this);
}

void Animator::advance(double delta) {
    impl_->ensureReady(*this);
    if (impl_->state < 0) return;
    impl_->time += delta * speed * controller.states[impl_->state].speed;
    if (const AnimatorTransition* t = impl_->chooseTransition(*this)) {
        // Only the transition taken consumes its triggers; a trigger that led nowhere stays set,
        // and bools keep their value.
        for (const AnimatorCondition& c : t->conditions)
            if (controller.parameters[c.parameter].type == ParameterType::Trigger)
                impl_->values[c.parameter] = false;
        impl_->enter(*this, t->to);
    }
    // After a transition this shows the new state at time 0; time beyond the exit point is not
    // carried over.
    impl_->pose(*this);
}

} // namespace steppe
