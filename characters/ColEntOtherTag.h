#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventList.h"

#include <string>

namespace steppe {

// A one-shot trigger volume for someone else than the hero: an object whose name, or else whose tag, is
// `Tag` walking in fires `OnEnter`, and the volume goes.
class ColEntOtherTag : public Behaviour {
public:
    std::string Tag;
    EventList OnEnter;

    void OnTriggerEnter(Collider& other) override;

    static void describe(Describe<ColEntOtherTag>& d);
};

} // namespace steppe
