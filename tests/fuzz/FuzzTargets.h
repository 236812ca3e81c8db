#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The entry functions of the fuzz targets, shared by the libFuzzer builds and the suite's replay of kept
// findings. Each feeds one input to a loader and checks its contract: the input loads, or it is refused with
// one message naming the file. They return what broke the contract, or nothing.
namespace steppe::fuzz {

using Bytes = std::span<const std::uint8_t>;

// Any bytes as a scene file.
std::optional<std::string> sceneLoader(Bytes input);
// Any bytes as an input script.
std::optional<std::string> inputScript(Bytes input);
// Any bytes as `steppe.db` in a data folder: both stores open, every key is read, one written and committed.
// The file either opens or is kept aside whole (steppe.db.corrupt-N) with a fresh store in its place.
std::optional<std::string> storeFile(Bytes input);
// Any bytes as a string table under content/localization.
std::optional<std::string> stringTable(Bytes input);
// Any bytes as the navigation bake beside a scene: read, or built afresh with one warning.
std::optional<std::string> navMeshBake(Bytes input);

// The name a target's input goes by in messages.
inline constexpr const char* kInputName = "fuzz.json";

} // namespace steppe::fuzz
