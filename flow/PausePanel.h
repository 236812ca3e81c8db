#pragma once

#include "platform/engine/Ref.h"

#include <string_view>

namespace steppe {

class Behaviour;

// The pause panels are children of their behaviour's object, found by name (inactive ones too), and hidden
// until the game pauses. A missing one is logged and left unset.
ObjectRef hiddenPausePanel(const Behaviour& owner, std::string_view name);

} // namespace steppe
