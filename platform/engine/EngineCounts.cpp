/*
 * Joins the counts into one line, in the order the struct declares them, so two texts can be
 * compared number by number.
 */
#include "platform/engine/EngineCounts.h"

namespace steppe {

std::string EngineCounts::describe() const {
    return "objects " + std::to_string(objects) + ", components " + std::to_string(components) +
           ", live handles " + std::to_string(liveHandles) + ", physics bodies " +
           std::to_string(physicsBodies) + ", navigation agents " + std::to_string(navigationAgents) +
           ", delayed calls " + std::to_string(delayedCalls) + ", routines " + std::to_string(routines);
}

} // namespace steppe
