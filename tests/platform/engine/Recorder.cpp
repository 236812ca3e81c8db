/*
 * Registers the two test components with the engine's reflection, so that scene JSON can name
 * their fields and methods, and holds the shared call log. Recorder also brings load rules of its
 * own, one set judging a component alone and one needing the rest of the scene.
 */
#include "tests/platform/engine/Recorder.h"

#include "platform/engine/SceneView.h"

namespace steppe::testing {

std::vector<std::string>& calls() {
    static std::vector<std::string> log;
    return log;
}

void Recorder::describe(Describe<Recorder>& d) {
    d.field("label", &Recorder::label);
    d.field("count", &Recorder::count).range(0, 100);
    d.field("received", &Recorder::received);
    d.field("flag", &Recorder::flag);
    d.field("other", &Recorder::other);
    d.field("peer", &Recorder::peer);
    d.field("onPing", &Recorder::onPing);
    d.field("nextScene", &Recorder::nextScene);
    d.method("Ping", &Recorder::Ping);
    d.method("Take", &Recorder::Take);
    d.method("SetFlag", &Recorder::SetFlag);
    // A warning lets the load go on; a refusal fails it. 13 lies inside the range 0 to 100, so
    // only this rule can reject it.
    d.check([](const Recorder& r, ValidationReport& report) {
        if (r.label.empty()) report.warn("label is empty");
        if (r.count == 13) report.refuse("count 13 brings bad luck");
    });
    d.checkScene([](const Recorder& r, const SceneView& scene, ValidationReport& report) {
        checkSceneName(scene, "nextScene", r.nextScene, report);
        if (const Recorder* peer = scene.referenced<Recorder>(r, "peer"); peer && peer->label == "stranger")
            report.refuse("peer", "a stranger is no peer");
    });
}

// Runs up to the wait as soon as it is started; the rest follows once that much scaled time has
// passed.
Routine Ticker::HoldBusy(double seconds) {
    busy = true;
    co_await wait(seconds);
    busy = false;
    clearTimes.push_back(time().time);
}

void Ticker::describe(Describe<Ticker>& d) {
    d.field("updates", &Ticker::updates);
    d.method("Ping", &Ticker::Ping);
    d.method("PingAgainNow", &Ticker::PingAgainNow);
}

STEPPE_COMPONENT(Recorder)
STEPPE_COMPONENT(Ticker)

} // namespace steppe::testing
