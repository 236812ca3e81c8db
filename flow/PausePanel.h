#pragma once

#include <string_view>

namespace steppe {

class GameObject;

// The pause panels are children of their behaviour's object, found by name (inactive ones too).
GameObject* childNamed(const GameObject& parent, std::string_view name);

} // namespace steppe
