#pragma once

#include "platform/engine/Reflection.h"

#include <functional>
#include <optional>
#include <vector>

namespace steppe {

// One action of a scene event list: a method of a component on a target object, or a built-in.
struct EventAction {
    enum class Kind { Method, SetActive, Enabled };
    Kind kind = Kind::Method;
    ObjectRef target;
    const TypeInfo* component = nullptr; // the component type; none for SetActive
    const MethodInfo* method = nullptr;
    std::optional<Value> argument; // without one, the action receives the event's own value
};

// What a button click, a slider change or a behaviour's own event runs, in list order.
class EventList {
public:
    void invoke(const Value& eventValue = {}) const;
    void add(EventAction action) { actions_.push_back(std::move(action)); }
    // For code that listens as well as the scene's actions.
    void addListener(std::function<void(const Value&)> listener) {
        listeners_.push_back(std::move(listener));
    }
    void clear() {
        actions_.clear();
        listeners_.clear();
    }
    bool empty() const { return actions_.empty() && listeners_.empty(); }
    const std::vector<EventAction>& actions() const { return actions_; }

private:
    friend struct FieldCodec<EventList>;
    std::vector<EventAction> actions_;
    std::vector<std::function<void(const Value&)>> listeners_;
};

// Runs one method found by name with an argument, as event lists and delayed calls do.
void callMethod(Component& target, const MethodInfo& method, const Value& argument);

// Scene form: [{"target": id, "component": Type, "method": name, "arg": value}, ...];
// built-ins: {"target": id, "method": "setActive", "arg": true} and
// {"target": id, "component": Type, "method": "enabled", "arg": false}.
template <>
struct FieldCodec<EventList> {
    static std::string typeName() { return "event list"; }
    static Json encode(const EventList& list);
    static void decode(const Json& j, EventList& out, DecodeContext& ctx);
    static void copy(const EventList& from, EventList& to, const CloneMap& map);
};

} // namespace steppe
