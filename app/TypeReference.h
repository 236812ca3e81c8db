#pragma once

#include <ostream>
#include <string>

namespace steppe {

// `steppe types [TYPE]`: the designer's reference, read from the reflection registry. Without a type, every
// registered component type; with one, its fields (type, default, range, level) and its methods.
class TypeReference {
public:
    // Exit code 2 for a type that is not registered.
    static int run(const std::string& typeName, std::ostream& out, std::ostream& err);
};

} // namespace steppe
