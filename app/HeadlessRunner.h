#pragma once

#include "app/HeadlessOptions.h"

namespace steppe {

// Runs a scene at a fixed frame time with scripted input and writes the trace; at the end one summary line
// on stdout (scene, frames, game time, what ended the run).
// Exit codes: 0 done, 1 an --until never met, 2 refused scene, script or option, 3 a script step that found
// nothing.
class HeadlessRunner {
public:
    static int run(const HeadlessOptions& options);
};

} // namespace steppe
