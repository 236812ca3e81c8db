#pragma once

#include "app/HeadlessOptions.h"

namespace steppe {

class World;
class ScriptedInput;

// The device a headless run pretends to be: --language, --memory and --offline.
void setupDevice(World& world, const HeadlessOptions& options);
// The input script's {"network": true|false} step switches the device's reachability, its
// {"screen": {"width": W, "height": H}} step resizes the screen.
void addDeviceScriptSteps(ScriptedInput& input);

} // namespace steppe
