#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventList.h"

namespace steppe {

// A one-shot trigger volume of a level's story: the hero walking in fires `OnEnter`, and the volume goes.
class ColEnt : public Behaviour {
public:
    EventList OnEnter;

    void OnTriggerEnter(Collider& other) override;

    static void describe(Describe<ColEnt>& d);
};

} // namespace steppe
