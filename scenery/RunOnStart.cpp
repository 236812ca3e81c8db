/*
 * Start schedules Baslat by name after the delay, and Baslat fires the event list. The check
 * registered in describe refuses scenes whose actions lack an argument they need.
 */
#include "scenery/RunOnStart.h"

namespace steppe {

namespace {

// The start event carries no value, so every action must bring its own argument where it takes one.
void checkActions(const RunOnStart& starter, ValidationReport& report) {
    const auto& actions = starter.OnStart.actions();
    for (size_t i = 0; i < actions.size(); ++i) {
        const EventAction& action = actions[i];
        // SetActive and Enabled actions always take a value. Testing the kind first means `method`
        // is read only for Method actions.
        bool takesArgument = action.kind != EventAction::Kind::Method || action.method->arg != ArgKind::None;
        if (takesArgument && !action.argument) {
            std::string method = action.kind == EventAction::Kind::SetActive ? "setActive"
                                 : action.kind == EventAction::Kind::Enabled ? "enabled"
                                                                             : action.method->name;
            report.refuse("OnStart", "action " + std::to_string(i) + ": " + method +
                                         " needs an \"arg\", as the start event passes no value");
        }
    }
}

} // namespace

void RunOnStart::describe(Describe<RunOnStart>& d) {
    d.field("Active", &RunOnStart::Active);
    d.field("time", &RunOnStart::time).atLeast(0);
    d.field("OnStart", &RunOnStart::OnStart);
    // Start passes this same name to invoke, so the two spellings must agree.
    d.method("Baslat", &RunOnStart::Baslat);
    d.check(checkActions);
}

void RunOnStart::Start() {
    // When Active is false, nothing is scheduled, though Baslat can still be called directly.
    if (Active) invoke("Baslat", time);
}

void RunOnStart::Baslat() {
    OnStart.invoke();
}

STEPPE_COMPONENT(RunOnStart)

} // namespace steppe
