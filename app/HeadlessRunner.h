#pragma once

#include "app/HeadlessOptions.h"

namespace steppe {

// Runs a scene at a fixed frame time with scripted input and writes the trace.
// Exit codes: 0 done, 2 refused scene, script or option, 3 a script step that found nothing.
class HeadlessRunner {
public:
    static int run(const HeadlessOptions& options);
};

} // namespace steppe
