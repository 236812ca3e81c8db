#pragma once

#include "tools/spritegen/Picture.h"

#include <map>
#include <string>

namespace steppe::spritegen {

// Every picture the scenes name under content/sprites, by its name there: the splash with the game's title
// over a steppe at dawn, the loading screen's three backgrounds and its running horse, the heroes'
// portraits and bows, the lock over what is not open yet, and an icon for every item of the shop.
std::map<std::string, Picture> drawSprites();

} // namespace steppe::spritegen
