#pragma once

#include <cstddef>

namespace steppe {

// Whether the bytes of one baked tile are whole and consistent: every count, size and index inside what
// the file holds, so the navigation library can take the tile without reading past it. `maxPolys` is the
// most polygons a tile of the mesh may have.
class BakedTile {
public:
    static bool isSound(const unsigned char* data, size_t size, int maxPolys);
};

} // namespace steppe
