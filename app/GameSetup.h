#pragma once

#include "app/HeadlessOptions.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/World.h"

#include <optional>
#include <string>

namespace steppe {

// Connects the platform's layers to a new world: stores, device, input script handlers.
class GameSetup {
public:
    // The checks both front ends make of the command line; an error message when one fails.
    static std::optional<std::string> checkOptions(const HeadlessOptions& options);
    static WorldOptions worldOptions(const HeadlessOptions& options, bool deterministicLoads);
    // Opens the trace named on the command line; false (and a message on stderr) when it cannot.
    static bool openTrace(World& world, const HeadlessOptions& options);
    // Builds the first scene before the stores open, so a refused one leaves the data folder as it was;
    // nothing (and its faults in the log) when it is refused.
    static std::optional<BuiltScene> buildStartScene(World& world, const HeadlessOptions& options);
    // Puts the built first scene into the world.
    static void startScene(World& world, BuiltScene& scene);
    // An error message when a layer cannot start (the run then ends with exit code 2).
    static std::optional<std::string> prepare(World& world, const HeadlessOptions& options);
    // Last writes before the process ends. False, with one error line, when some of the run's writes to the
    // data folder were never saved (the run then ends with exit code 4).
    static bool finish(World& world);
};

} // namespace steppe
