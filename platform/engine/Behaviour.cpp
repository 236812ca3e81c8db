/*
 * Passes scheduling, routines and time on to the world and keeps no state here. world() reads the
 * owner and its world unchecked, so the object must be in a world first.
 */
#include "platform/engine/Behaviour.h"

#include "platform/engine/World.h"

namespace steppe {

void Behaviour::invoke(std::string_view method, double delay) {
    world().invoke(*this, method, delay, 0);
}

void Behaviour::invokeRepeating(std::string_view method, double first, double rate) {
    // A rate of 0 makes this the same call as invoke.
    world().invoke(*this, method, first, rate);
}

void Behaviour::cancelInvoke(std::string_view method) {
    world().cancelInvoke(*this, method);
}
void Behaviour::cancelInvoke() {
    world().cancelInvoke(*this, {});
}
bool Behaviour::isInvoking(std::string_view method) const {
    return world().isInvoking(*this, method);
}
void Behaviour::startRoutine(Routine routine) {
    world().startRoutine(*this, std::move(routine));
}
void Behaviour::stopAllRoutines() {
    world().stopRoutines(*this);
}
const Time& Behaviour::time() const {
    return world().time();
}

} // namespace steppe
