/*
 * Sets a family's ints in both stores: with A, B, C and B chosen, each gets 0, 1, 0; saving is
 * left to the caller.
 */
#include "platform/storage/SelectionKeys.h"

#include <algorithm>

namespace steppe {

bool writeSelection(Stores& stores, std::span<const std::string_view> family, std::string_view chosen) {
    if (std::find(family.begin(), family.end(), chosen) == family.end()) return false;
    for (const std::string_view key : family)
        stores.plain().setInt(key, key == chosen ? 1 : 0);
    for (const std::string_view key : family)
        stores.guarded().setInt(key, key == chosen ? 1 : 0);
    return true;
}

} // namespace steppe
