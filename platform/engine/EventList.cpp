/*
 * Runs the actions a scene attaches to an event, and turns such lists into JSON and back into live
 * objects. Decoding checks keys, types, methods and constant arguments at once, while object
 * references are filled in by callbacks handed to the `DecodeContext`. Those callbacks hold
 * references into the list, so its storage must stay put until they have run. Invoking works on
 * copies, first the actions in order and then the listeners added by code.
 */
#include "platform/engine/EventList.h"

#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace steppe {

// Nothing is checked here: `method` must belong to the type of `target`, and the argument must be
// of a kind it takes. In a decoded list a constant has been matched to the parameter, but the
// event's own value arrives as it is.
void callMethod(Component& target, const MethodInfo& method, const Value& argument) {
    method.call(target, argument);
}

void EventList::invoke(const Value& eventValue) const {
    // Copy: an action may change this list (a menu rebinding its buttons).
    auto actions = actions_;
    for (const EventAction& action : actions) {
        GameObject* target = action.target.get();
        if (!target) continue; // a missing target skips its step
        // A constant from the scene wins over the event's value: with "arg" false, an event that
        // sends true still passes false. The constant lives in the local copy, so it stays valid
        // even when the action clears this list.
        const Value& argument = action.argument ? *action.argument : eventValue;
        switch (action.kind) {
        case EventAction::Kind::SetActive:
            target->setActive(asBool(argument));
            break;
        case EventAction::Kind::Enabled:
            // The component is looked up at each call, since it may have been removed after
            // loading; its step is then skipped and the rest still run.
            if (Component* c = target->getComponent(*action.component)) c->setEnabled(asBool(argument));
            break;
        case EventAction::Kind::Method:
            if (Component* c = target->getComponent(*action.component))
                callMethod(*c, *action.method, argument);
            break;
        }
    }
    // Copied only after the actions have run, so a listener that an action adds is called in this
    // same pass and one that it clears is not. An action added meanwhile waits for the next
    // invoke.
    auto listeners = listeners_;
    for (auto& listener : listeners)
        listener(eventValue);
}

namespace {

// Converts the constant to the parameter's kind or throws. For an object it returns an empty
// handle and leaves callbacks that write to `action` later, so `action` must be the element in its
// final place, not a local.
Value decodeArgument(const Json& j, ArgKind kind, const std::string& method, EventAction& action,
                     DecodeContext& ctx) {
    auto mismatch = [&] {
        throw LoadError("argument " + j.dump() + " of " + method + " does not fit its parameter, " +
                        argKindName(kind));
    };
    switch (kind) {
    case ArgKind::None:
        throw LoadError("method takes no argument, got " + j.dump());
    case ArgKind::Bool:
        if (!j.is_boolean()) mismatch();
        return j.get<bool>();
    case ArgKind::Int:
        // Whole numbers are held as signed or unsigned, and each is compared in its own type:
        // 2147483647 passes, 2147483648 is refused, and -2147483648 passes by the signed branch.
        // 2.0 counts as a floating-point number and does not fit.
        if (!j.is_number_integer() && !j.is_number_unsigned()) mismatch();
        // Read whole first: a wider number would wrap into another value (2147483648 into -2147483648).
        if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())
                                   : j.get<int64_t>() < std::numeric_limits<int>::min() ||
                                         j.get<int64_t>() > std::numeric_limits<int>::max())
            throw LoadError("argument " + j.dump() + " of " + method + " is outside the int range");
        return j.get<int>();
    case ArgKind::Float:
        if (!j.is_number()) mismatch();
        // The library reads numbers as doubles, so 1e39 is valid JSON and yet becomes infinite as
        // a float.
        if (!std::isfinite(j.get<float>()))
            throw LoadError("argument " + j.dump() + " of " + method + " is outside the float range");
        return j.get<float>();
    case ArgKind::String:
        if (!j.is_string()) mismatch();
        return j.get<std::string>();
    case ArgKind::Object: {
        // Resolved later; the action's argument slot is filled with the handle then.
        ctx.resolveLater(j, [&action, &ctx](GameObject* target) {
            ctx.onActivate([&action, target] { action.argument = Value(ObjectRef(target)); });
        });
        // Keeps the argument slot occupied until the callback fills it; an empty slot would make
        // `invoke` pass the event's value instead.
        return ObjectRef();
    }
    }
    return {};
}

// The complete set: a misspelt key such as "args" fails the load instead of being ignored.
const std::vector<std::string> kActionKeys = {"target", "component", "method", "arg"};

} // namespace

Json FieldCodec<EventList>::encode(const EventList& list) {
    Json out = Json::array();
    for (auto& a : list.actions()) {
        Json j = {{"target", encodeObjectName(a.target.get())}};
        if (a.component) j["component"] = a.component->name;
        // The kind is tested before `method` is read, because the built-ins leave that pointer
        // null.
        j["method"] = a.kind == EventAction::Kind::SetActive ? "setActive"
                      : a.kind == EventAction::Kind::Enabled ? "enabled"
                                                             : a.method->name;
        out.push_back(j);
    }
    return out;
}

void FieldCodec<EventList>::decode(const Json& j, EventList& out, DecodeContext& ctx) {
    if (!j.is_array()) detail::wrongType(j, "a list of actions");
    out.clear();
    // Actions are filled in place, so reserve: later fixups hold references into the list.
    auto& actions = out.actions_;
    // Each item adds at most one action, so this capacity is never exceeded and no element moves.
    actions.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& a = j[i];
        std::string where = "action " + std::to_string(i) + ": ";
        try {
            if (!a.is_object()) detail::wrongType(a, "an action object");
            for (auto& [key, value] : a.items())
                if (std::find(kActionKeys.begin(), kActionKeys.end(), key) == kActionKeys.end())
                    throw LoadError("unknown key \"" + key + "\"");
            if (!a.contains("target") || !a["target"].is_string())
                throw LoadError("needs a \"target\" object id");
            if (!a.contains("method") || !a["method"].is_string()) throw LoadError("needs a \"method\" name");
            std::string method = a["method"];
            EventAction action;
            if (a.contains("component")) {
                if (!a["component"].is_string()) throw LoadError("\"component\" must be a type name");
                std::string typeName = a["component"];
                action.component = TypeRegistry::instance().find(typeName);
                if (!action.component)
                    throw LoadError("unknown component type " + quotedName(typeName) +
                                    didYouMean(typeName, TypeRegistry::instance().names()));
            }
            ArgKind kind;
            // "setActive" is the built-in only when no component is named; with one, it is looked
            // up among that type's methods. "enabled" is the built-in whenever a component is
            // named, so it never reaches the method lookup.
            if (method == "setActive" && !action.component) {
                action.kind = EventAction::Kind::SetActive;
                kind = ArgKind::Bool;
            } else if (!action.component) {
                throw LoadError("method " + quotedName(method) + " needs a \"component\" type");
            } else if (method == "enabled") {
                action.kind = EventAction::Kind::Enabled;
                kind = ArgKind::Bool;
            } else {
                action.method = action.component->method(method);
                if (!action.method)
                    throw LoadError("unknown method " + quotedName(method) + " of " + action.component->name +
                                    didYouMean(method, action.component->methodNames()));
                kind = action.method->arg;
            }
            actions.push_back(std::move(action));
            // From here on the element in the list is used, because the callbacks below capture it
            // by reference and the local `action` ends with this pass.
            EventAction& placed = actions.back();
            if (a.contains("arg")) placed.argument = decodeArgument(a["arg"], kind, method, placed, ctx);
            const TypeInfo* type = placed.component;
            // The component is checked once the object is known, and the handle is stored only on
            // activation. `where` is captured by value and put into the message by hand, since the
            // callback can run after this pass and its catch have ended.
            ctx.resolveLater(Json{{"ref", a["target"]}}, [&placed, &ctx, type, where](GameObject* target) {
                if (type && !target->getComponent(*type))
                    throw LoadError(where + "object \"" + target->name() + "\" has no " + type->name);
                ctx.onActivate([&placed, target] { placed.target = ObjectRef(target); });
            });
        } catch (const LoadError& e) {
            throw LoadError(where + e.what());
        }
    }
}

// Listeners are not carried over: those of `to` are dropped and those of `from` stay behind. The
// two lists must be different objects, or the clear would empty the source.
void FieldCodec<EventList>::copy(const EventList& from, EventList& to, const CloneMap& map) {
    to.clear();
    // Each action is taken by value, so the source stays unchanged. Both the target and an object
    // argument go through the map; the component and method pointers describe types and are shared
    // as they are.
    for (EventAction a : from.actions()) {
        a.target = ObjectRef(map.map(a.target.get()));
        if (a.argument)
            if (auto* o = std::get_if<ObjectRef>(&*a.argument))
                *a.argument = Value(ObjectRef(map.map(o->get())));
        to.add(std::move(a));
    }
}

} // namespace steppe
