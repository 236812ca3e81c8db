#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventList.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// A delayed start event: when `Active`, the scene's `OnStart` actions run `time` scaled seconds after the
// object's first frame.
class RunOnStart : public Behaviour {
public:
    bool Active = false;
    float time = 0;
    EventList OnStart;

    void Start() override;
    void Baslat();

    static void describe(Describe<RunOnStart>& d);
};

} // namespace steppe
