#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

#include <string_view>

namespace steppe {

struct Time;

// A game behaviour: a component that also schedules its own methods by name and runs timed routines.
class Behaviour : public Component {
public:
    // Runs the named method after `delay` scaled seconds; never in the phase that scheduled it.
    void invoke(std::string_view method, double delay);
    void invokeRepeating(std::string_view method, double first, double rate);
    void cancelInvoke(std::string_view method);
    void cancelInvoke();
    bool isInvoking(std::string_view method) const;

    // Runs the routine up to its first wait now; it ends when this object is deactivated or destroyed.
    void startRoutine(Routine routine);
    void stopAllRoutines();

    const Time& time() const;
};

} // namespace steppe
