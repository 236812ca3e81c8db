#pragma once

#include <string>

namespace steppe {

// A library of the system opened while the game runs, not at its start, and the functions found in it.
class SharedLibrary {
public:
    // `file` is a name the system's loader looks up, such as "libSDL2-2.0.so.0"; nullptr and the reason in
    // `error` when it cannot be opened. An opened library stays for the whole process.
    static void* open(const std::string& file, std::string& error);
    // The address of `name` in `library`, nullptr when it has none.
    static void* symbol(void* library, const char* name);
};

} // namespace steppe
