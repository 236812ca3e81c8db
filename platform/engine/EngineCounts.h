#pragma once

#include <cstddef>
#include <string>

namespace steppe {

// What the engine holds at a moment: equal at two visits to the same scene means nothing piled up between
// them (the soak's check for leaks that a sanitizer cannot see, such as objects kept alive by a list).
struct EngineCounts {
    size_t objects = 0;          // in the world, templates and survivors included
    size_t components = 0;       // on those objects
    size_t liveHandles = 0;      // object and component slots a weak handle can still resolve
    size_t physicsBodies = 0;    // collision objects and rigid bodies the physics holds
    size_t navigationAgents = 0; // agents on the navigation mesh
    size_t delayedCalls = 0;     // delayed and repeating calls pending
    size_t routines = 0;         // timed routines not finished

    bool operator==(const EngineCounts&) const = default;
    // "objects 120, components 340, ..." for messages.
    std::string describe() const;
};

} // namespace steppe
