#pragma once

#include "platform/animation/AnimationClip.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace steppe {

enum class ParameterType { Trigger, Bool };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Trigger;
    bool defaultValue = false;
};

struct AnimatorStateInfo {
    std::string name;
    double length = 1; // seconds; normalized time is time in the state over this
    float speed = 1;
    AnimationClip clip; // optional: poses the character while the state runs
};

// A trigger condition holds while its trigger is set; a bool condition while the bool equals `value`.
struct AnimatorCondition {
    int parameter = 0;
    bool value = true;
};

struct AnimatorTransition {
    int from = -1; // -1: from any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    std::optional<double> exitTime; // normalized time of `from` at which the transition may be taken
    // A transition from any state may be taken while its target is current: the state restarts and the
    // trigger is spent, so a trigger set for the current state never waits to fire later. On by default
    // ("intoCurrent": false turns it off).
    bool mayLeadIntoCurrent = false;
};

// The states, parameters and transitions of an Animator. In scene data, either the name of a shared file
// content/animators/NAME.json or an object written inline:
//   {"parameters": [{"name": "Attack", "type": "trigger"}, {"name": "Run", "type": "bool", "default":
//   false}],
//    "states": [{"name": "Idle", "length": 1}, {"name": "Attack", "clip": "WolfBite", "speed": 1}],
//    "defaultState": "Idle",
//    "transitions": [{"from": "*", "to": "Attack", "conditions": [{"trigger": "Attack"}], "intoCurrent":
//    true},
//                    {"from": "Idle", "to": "Run", "conditions": [{"bool": "Run", "is": true}]},
//                    {"from": "Attack", "to": "Idle", "exitTime": 1}]}
// "from": "*" is any state. A state's length defaults to its clip's. The default state defaults to the
// first. A transition needs conditions or an exit time; an exit time needs a "from" state.
struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorStateInfo> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    // -1 when there is none of that name.
    int findState(std::string_view name) const;
    int findParameter(std::string_view name) const;
};

template <>
struct FieldCodec<AnimatorController> : PlainCopy<AnimatorController> {
    static std::string typeName() { return "animator controller"; }
    static Json encode(const AnimatorController& controller);
    static void decode(const Json& j, AnimatorController& out, DecodeContext& ctx);
};

} // namespace steppe
