#pragma once

#include "tools/levelgen/Fragment.h"
#include "tools/levelgen/LevelTable.h"

#include <vector>

namespace steppe::levelgen {

enum class Terrain { Flat, Hills, Valley, RiverBank };
enum class TimeOfDay { Morning, Noon, Dusk, Overcast };
enum class Props { Tents, Rocks, Trees, Fences, Ruins, Yurts, Banners };

// What a level looks like, derived from its row: the land beyond the walkable ground, what stands on it, and
// the hour it is seen at. Only drawn things follow from it: no collider, no navigation and no rule moves.
struct LevelLook {
    Terrain terrain = Terrain::Flat;
    TimeOfDay time = TimeOfDay::Noon;
    std::vector<Props> props;
};

LevelLook lookOf(const LevelRow& row);

// Colours the level's ground and walls for its hour, sets its sky and fog, and adds its scenery ("Manzara")
// beyond the walls, without a collider.
void dressLevel(const LevelRow& row, Json& document);

} // namespace steppe::levelgen
