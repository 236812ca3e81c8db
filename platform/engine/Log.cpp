/*
 * Sends each line to the trace as a `log` entry with its level and text, after any echo to stderr,
 * and shortens names for messages.
 */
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

std::string shownName(std::string_view name) {
    size_t characters = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        // Counts UTF-8 characters, so a cut never splits one.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
        // The count is tested before it grows: 200 characters come back whole, and a 201st cuts
        // the name just before its first byte.
        if (characters++ == kMaxShownName) return std::string(name.substr(0, i)) + "…";
    }
    return std::string(name);
}

std::string quotedName(std::string_view name) {
    return "\"" + shownName(name) + "\"";
}

} // namespace steppe
