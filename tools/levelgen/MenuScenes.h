#pragma once

#include "platform/engine/Reflection.h"

#include <map>
#include <string>

namespace steppe::levelgen {

// The scenes around the levels: "Splash", which fades its picture and loads "Menu", and "Menu", which
// holds every screen as a panel (main, level select, shop, heroes, options). Every panel is active in the
// file so its behaviours start with the scene; the last object hides all but the main panel at once.
// `tables` are the string tables by name; a label whose key lacks one of the six languages is refused,
// naming the scene and the key. `storeLinks` are the addresses of the menu's cross-promotion buttons;
// `bindings` is content/settings/bindings.json (null: no controls screen).
void buildMenuScenes(const std::map<std::string, Json>& tables, const Json& bindings, const Json& storeLinks,
                     std::map<std::string, Json>& scenes);

// A level's controls help: the actions' keys and pad buttons, read only; `back` closes it.
Json controlsHelp(const std::map<std::string, Json>& tables, const Json& bindings, const std::string& scene,
                  Json back);

} // namespace steppe::levelgen
