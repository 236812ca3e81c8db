/*
 * Decodes an animator controller, from inline JSON or a named content file, into flat lists and
 * resolves the names in it to indices. Parameters and states are read before transitions, because
 * a transition looks both up by name in what has been decoded so far. Faults are thrown as
 * LoadError and gain the list and item number on the way out. Animator relies on the rules
 * enforced here when it uses the stored indices and divides by a state's length.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/engine/SceneBuilder.h"

#include <set>

namespace steppe {

namespace {
const std::set<std::string> kControllerKeys = {"parameters", "states", "defaultState", "transitions"};
const std::set<std::string> kParameterKeys = {"name", "type", "default"};
const std::set<std::string> kStateKeys = {"name", "length", "speed", "clip"};
const std::set<std::string> kTransitionKeys = {"from", "to", "conditions", "exitTime", "intoCurrent"};

// `known` must list every key a level accepts; a typo in an optional key then fails the load and
// is not ignored.
void refuseUnknownKeys(const Json& j, const std::set<std::string>& known) {
    for (auto& [key, value] : j.items())
        if (!known.count(key)) throw LoadError("unknown key \"" + key + "\"");
}

// Reads a required key as a string that is not empty. Parameter types go through here as well as
// names.
std::string nameOf(const Json& j, const char* key) {
    if (!j.contains(key)) throw LoadError(std::string("\"") + key + "\" is missing");
    if (!j[key].is_string() || j[key].get<std::string>().empty())
        throw LoadError(std::string("\"") + key + "\" must be a name, got " + j[key].dump());
    return j[key].get<std::string>();
}

// A missing key counts as an empty list. The empty array is static because a reference is
// returned, and a local one would dangle.
const Json& listOf(const Json& j, const char* key) {
    static const Json kEmpty = Json::array();
    if (!j.contains(key)) return kEmpty;
    if (!j[key].is_array()) throw LoadError(std::string("\"") + key + "\" must be a list");
    return j[key];
}

// Prefixes the message with where in a list the fault lies.
template <class F>
void eachItem(const Json& list, const char* what, F&& decode) {
    for (size_t i = 0; i < list.size(); ++i) {
        try {
            // Checked here for all three lists, so the item decoders can look up keys without
            // testing the type first.
            if (!list[i].is_object()) throw LoadError("must be an object, got " + jsonTypeName(list[i]));
            decode(list[i]);
        } catch (const LoadError& e) {
            throw LoadError(std::string(what) + " " + std::to_string(i) + ": " + e.what());
        }
    }
}

AnimatorParameter decodeParameter(const Json& j) {
    refuseUnknownKeys(j, kParameterKeys);
    AnimatorParameter p;
    p.name = nameOf(j, "name");
    std::string type = nameOf(j, "type");
    if (type == "trigger")
        p.type = ParameterType::Trigger;
    else if (type == "bool")
        p.type = ParameterType::Bool;
    else
        throw LoadError("\"type\" must be \"trigger\" or \"bool\", got \"" + type + "\"");
    if (j.contains("default")) {
        // Animator starts triggers unset whatever their default, so a default on one would have no
        // effect.
        if (p.type != ParameterType::Bool) throw LoadError("only a bool has a \"default\"");
        if (!j["default"].is_boolean()) throw LoadError("\"default\" must be a bool");
        p.defaultValue = j["default"].get<bool>();
    }
    return p;
}

AnimatorStateInfo decodeState(const Json& j, DecodeContext& ctx) {
    refuseUnknownKeys(j, kStateKeys);
    AnimatorStateInfo s;
    s.name = nameOf(j, "name");
    // decodeTransition tests "from" for this name before it looks up states, so such a state could
    // never be a source.
    if (s.name == "*") throw LoadError("\"*\" stands for any state and cannot name one");
    if (j.contains("clip")) FieldCodec<AnimationClip>::decode(j["clip"], s.clip, ctx);
    // A stated length wins over the clip's. With a clip of 0.8 and "length" 2, exit times and
    // normalized time count against 2, while the pose still follows the clip's own 0.8.
    if (j.contains("length")) {
        if (!j["length"].is_number()) throw LoadError("\"length\" must be a number");
        s.length = j["length"].get<double>();
    } else if (!s.clip.empty()) {
        s.length = s.clip.length;
    } else {
        throw LoadError("state \"" + s.name + "\" needs a \"length\" or a clip");
    }
    // The negated comparison refuses NaN as well as 0 and below. A clip whose only keys lie at
    // time 0 has length 0, so its state needs a "length" of its own.
    if (!(s.length > 0))
        throw LoadError("state \"" + s.name + "\" has length " +
                        (j.contains("length") ? j["length"].dump() : "0") + "; it must be above 0");
    if (j.contains("speed")) {
        if (!j["speed"].is_number()) throw LoadError("\"speed\" must be a number");
        s.speed = j["speed"].get<float>();
    }
    return s;
}

// Stores the parameter's index and checks its type, so a bool named under "trigger" is refused.
// "trigger" is looked at first; an object with both keys then fails because "bool" is unknown
// beside it.
AnimatorCondition decodeCondition(const Json& j, const AnimatorController& c) {
    if (!j.is_object())
        throw LoadError("a condition must be {\"trigger\": name} or {\"bool\": name, \"is\": b}");
    AnimatorCondition condition;
    if (j.contains("trigger")) {
        refuseUnknownKeys(j, {"trigger"});
        std::string name = nameOf(j, "trigger");
        condition.parameter = c.findParameter(name);
        if (condition.parameter < 0 || c.parameters[condition.parameter].type != ParameterType::Trigger)
            throw LoadError("no trigger parameter \"" + name + "\"");
        return condition;
    }
    if (j.contains("bool")) {
        refuseUnknownKeys(j, {"bool", "is"});
        std::string name = nameOf(j, "bool");
        condition.parameter = c.findParameter(name);
        if (condition.parameter < 0 || c.parameters[condition.parameter].type != ParameterType::Bool)
            throw LoadError("no bool parameter \"" + name + "\"");
        if (j.contains("is")) {
            if (!j["is"].is_boolean()) throw LoadError("\"is\" must be a bool");
            condition.value = j["is"].get<bool>();
        }
        return condition;
    }
    throw LoadError("a condition must be {\"trigger\": name} or {\"bool\": name, \"is\": b}");
}

AnimatorTransition decodeTransition(const Json& j, const AnimatorController& c) {
    refuseUnknownKeys(j, kTransitionKeys);
    AnimatorTransition t;
    std::string from = nameOf(j, "from");
    std::string to = nameOf(j, "to");
    // For "*" no lookup is made and `from` keeps its default; below, a negative `from` means any
    // state.
    if (from != "*") {
        t.from = c.findState(from);
        if (t.from < 0) throw LoadError("\"from\" names no state \"" + from + "\"");
    }
    t.to = c.findState(to);
    if (t.to < 0) throw LoadError("\"to\" names no state \"" + to + "\"");
    const Json& conditions = listOf(j, "conditions");
    for (size_t i = 0; i < conditions.size(); ++i) {
        try {
            t.conditions.push_back(decodeCondition(conditions[i], c));
        } catch (const LoadError& e) {
            throw LoadError("condition " + std::to_string(i) + ": " + e.what());
        }
    }
    if (j.contains("exitTime")) {
        if (!j["exitTime"].is_number() || j["exitTime"].get<double>() < 0)
            throw LoadError("\"exitTime\" must be a number from 0 up");
        // An exit time is measured against the length of the source state, and here there is no
        // single source.
        if (t.from < 0) throw LoadError("a transition from any state has no exit time");
        t.exitTime = j["exitTime"].get<double>();
    }
    // With neither, the transition would hold on every step. An exit time of 0 passes, since the
    // optional is tested for presence and not for its value.
    if (t.conditions.empty() && !t.exitTime) throw LoadError("a transition needs conditions or an exit time");
    // A transition from any state may restart the current state unless "intoCurrent" is false,
    // which suits a bool that stays set. For one with a named source the key is refused.
    t.mayLeadIntoCurrent = t.from < 0;
    if (j.contains("intoCurrent")) {
        if (!j["intoCurrent"].is_boolean()) throw LoadError("\"intoCurrent\" must be a bool");
        if (t.from >= 0) throw LoadError("only a transition from any state may lead into the current state");
        t.mayLeadIntoCurrent = j["intoCurrent"].get<bool>();
    }
    return t;
}

// Appends to `out`, so it must come in freshly reset. Parameters and states are checked against
// those already added, so the second of two equal names is the one reported.
void decodeControllerObject(const Json& j, AnimatorController& out, DecodeContext& ctx) {
    if (!j.is_object())
        throw LoadError("an animator controller must be a name or an object, got " + jsonTypeName(j));
    refuseUnknownKeys(j, kControllerKeys);
    eachItem(listOf(j, "parameters"), "parameter", [&](const Json& item) {
        AnimatorParameter p = decodeParameter(item);
        if (out.findParameter(p.name) >= 0) throw LoadError("parameter \"" + p.name + "\" is declared twice");
        out.parameters.push_back(std::move(p));
    });
    eachItem(listOf(j, "states"), "state", [&](const Json& item) {
        AnimatorStateInfo s = decodeState(item, ctx);
        if (out.findState(s.name) >= 0) throw LoadError("state \"" + s.name + "\" is declared twice");
        out.states.push_back(std::move(s));
    });
    // Refusing an empty list gives the default state something to point at.
    if (out.states.empty()) throw LoadError("an animator controller needs at least one state");
    if (j.contains("defaultState")) {
        std::string name = nameOf(j, "defaultState");
        out.defaultState = out.findState(name);
        if (out.defaultState < 0) throw LoadError("\"defaultState\" names no state \"" + name + "\"");
    }
    // `out` is both the target and the source of lookups, so its parameters and states must be
    // complete by now.
    eachItem(listOf(j, "transitions"), "transition",
             [&](const Json& item) { out.transitions.push_back(decodeTransition(item, out)); });
}
} // namespace

// Returns -1 when nothing matches. In a decoded controller names are unique, so the first match is
// the only one.
int AnimatorController::findState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// A linear search, which Animator repeats on each set or get by name.
int AnimatorController::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// A summary that holds state names only. It is no round trip: decode expects each state to be an
// object.
Json FieldCodec<AnimatorController>::encode(const AnimatorController& controller) {
    Json states = Json::array();
    for (const AnimatorStateInfo& s : controller.states)
        states.push_back(s.name);
    return Json{{"states", states}};
}

// Null gives a controller without states, which Animator treats as nothing to play; an object or a
// file must declare at least one.
void FieldCodec<AnimatorController>::decode(const Json& j, AnimatorController& out, DecodeContext& ctx) {
    out = AnimatorController{};
    if (j.is_null()) return;
    if (!j.is_string()) {
        decodeControllerObject(j, out, ctx);
        return;
    }
    std::string name = j.get<std::string>();
    if (!SceneBuilder::validTemplatePath(name))
        throw LoadError("animator controller name \"" + name + "\" is not allowed");
    // Faults in a named controller are prefixed with its name, while an inline one has no name to
    // give.
    try {
        decodeControllerObject(ctx.contentFile("animators/" + name + ".json"), out, ctx);
    } catch (const LoadError& e) {
        throw LoadError("animator controller \"" + name + "\": " + e.what());
    }
}

} // namespace steppe
