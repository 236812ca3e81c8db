/*
 * Thin wrapper over the dynamic loader: open yields a handle for symbol to search.
 */
#include "platform/device/SharedLibrary.h"

#include <dlfcn.h>

namespace steppe {

void* SharedLibrary::open(const std::string& file, std::string& error) {
    // RTLD_NOW makes unresolved functions fail here rather than at their first call.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    // Read at once, since a later loader call can replace the message.
    if (!library) error = dlerror();
    return library;
}

void* SharedLibrary::symbol(void* library, const char* name) {
    return dlsym(library, name);
}

} // namespace steppe
