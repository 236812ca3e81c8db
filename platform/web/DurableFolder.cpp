#include "platform/storage/DurableFolder.h"

#include <emscripten.h>

namespace steppe {

// The page copies the data folder to IndexedDB in one transaction (emscripten's IDBFS), one copy at a
// time; a commit is kept once the copy that began after it has ended (app/web/page.js).
void DurableFolder::flush() {
    emscripten_run_script("if (Module.steppeFlush) Module.steppeFlush()");
}

} // namespace steppe
