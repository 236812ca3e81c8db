#pragma once

#include "platform/storage/Stores.h"

#include <span>
#include <string_view>

namespace steppe {

// Writes a selection family ("Kilic1".."Kilic8": the chosen key 1, the rest 0) to both stores. The shop's
// readers sit on both sides: written to the plain store only, the first guarded read would move the value
// over and delete the plain key, so later choices would never reach the guarded readers (fighter, loadout,
// enemy soldiers) and the plain readers (health manager, weapon switch) would lose the key. With both
// written every reader sees the latest choice, and the read rule stays as it is. False, writing nothing,
// when the chosen key is not in the family.
bool writeSelection(Stores& stores, std::span<const std::string_view> family, std::string_view chosen);

} // namespace steppe
