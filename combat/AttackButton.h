#pragma once

#include "platform/ui/Button.h"

#include <string_view>

namespace steppe {

class World;

// The special-attack buttons the fighter and the action bar both drive: found by name, played through
// their animator's triggers, switched by their interactable flag. A missing button is passed over.
Ref<Button> buttonNamed(World& world, std::string_view name);
void trigger(const Ref<Button>& button, const char* name);
void setInteractable(const Ref<Button>& button, bool value);

} // namespace steppe
