#include "platform/engine/Log.h"

#include "platform/engine/Trace.h"

#include <iostream>

namespace steppe {

void Log::info(std::string_view text) {
    if (echoInfo_) std::cerr << text << '\n';
    trace_.write("log", {{"level", "info"}, {"text", text}});
}

void Log::debug(std::string_view text) {
    trace_.write("log", {{"level", "debug"}, {"text", text}});
}

void Log::error(std::string_view text) {
    ++errors_;
    std::cerr << "error: " << text << '\n';
    trace_.write("log", {{"level", "error"}, {"text", text}});
}

} // namespace steppe
