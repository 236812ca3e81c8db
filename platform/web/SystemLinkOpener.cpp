#include "platform/device/SystemLinkOpener.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

namespace steppe {

// In the browser the page opens the link in a new tab, cut off from the game's page.
SystemLinkOpener::~SystemLinkOpener() = default;

bool SystemLinkOpener::open(const std::string& url) {
    // A JSON string is a JavaScript string literal: the address reaches the page as data, never as code.
    const std::string script = "window.open(" + nlohmann::json(url).dump() + ", '_blank', 'noopener')";
    emscripten_run_script(script.c_str());
    return true;
}

void SystemLinkOpener::reap() {}

} // namespace steppe
