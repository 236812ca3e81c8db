/*
 * Declares the components the engine tests put into scenes. Recorder writes its lifecycle calls
 * and its Ping and Take to the list behind calls(), while Ticker keeps counters and times on
 * itself so that long runs do not fill that list.
 */
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventList.h"
#include "platform/engine/Reflection.h"

#include <string>
#include <vector>

namespace steppe::testing {

// Every lifecycle call and named method of every recorder, in call order.
std::vector<std::string>& calls();

class Recorder : public Behaviour {
public:
    std::string label = "?";
    std::string nextScene;
    int count = 0;
    float received = 0;
    bool flag = false;
    ObjectRef other;
    Ref<Recorder> peer;
    EventList onPing;

    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void LateUpdate() override { note("LateUpdate"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }

    void Ping() {
        // The count and the log entry come before the event list runs, so this ping stands ahead
        // of whatever its targets log.
        ++count;
        note("Ping");
        onPing.invoke();
    }
    void Take(float value) {
        received = value;
        note("Take");
    }
    void SetFlag(bool value) { flag = value; }
    // The label is read at the moment of the call; label "a" gives "a.Awake".
    void note(const std::string& what) { calls().push_back(label + "." + what); }

    static void describe(Describe<Recorder>& d);
};

// Counts its frames without noting them, for timing tests.
class Ticker : public Behaviour {
public:
    int updates = 0;
    int pings = 0;
    bool busy = false;
    std::vector<double> pingTimes;
    // Gets one entry per HoldBusy that reaches its end, so an ended routine leaves none.
    std::vector<double> clearTimes;

    void Update() override { ++updates; }
    void Ping() {
        ++pings;
        pingTimes.push_back(time().time);
    }
    // Pings at once and schedules another with no delay, which shows whether a call made while
    // calls run waits for the next frame.
    void PingAgainNow() {
        Ping();
        invoke("Ping", 0);
    }
    Routine HoldBusy(double seconds);

    static void describe(Describe<Ticker>& d);
};

} // namespace steppe::testing
