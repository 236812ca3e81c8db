#pragma once

#include "platform/engine/Reflection.h"

#include <filesystem>
#include <functional>

namespace steppe::levelgen {

// Runs after the generator writes a scene file, with the document it wrote.
using SceneWritten = std::function<void(const std::filesystem::path& file, const Json& document)>;

// Loads each scene written as the game does and writes its navigation mesh beside it, so the game reads
// the mesh instead of building it. The program using it links the game's behaviours.
SceneWritten navigationBake(std::filesystem::path contentDir);

} // namespace steppe::levelgen
