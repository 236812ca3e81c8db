// Any bytes as the navigation bake beside a scene: the mesh is read from it, or built afresh with one
// warning; the bake is never trusted past what it holds. The bytes get the scene's hash, so the fuzzer
// reaches the tiles rather than stopping at a stale bake.
#include "FuzzTargets.h"

#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/navigation/NavigationWorld.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace steppe::fuzz {

namespace {

namespace fs = std::filesystem;

// Where a bake keeps the hash of what it was baked from.
constexpr size_t kHashAt = 8, kHashSize = 8;

struct Field {
    fs::path dir = fs::temp_directory_path() / ("steppe-fuzz-bake-" + std::to_string(::getpid()));
    fs::path scene = dir / "Yard.json";
    fs::path bake = NavigationWorld::bakeFile(scene);
    std::string hash; // the scene's own, taken from a bake made of it

    Field() {
        fs::create_directories(dir);
        fs::copy_file(STEPPE_SOURCE_DIR "/tests/fixtures/navigation/Courtyard.json", scene,
                      fs::copy_options::overwrite_existing);
        {
            World world;
            world.scenes().loadNow(scene.string());
            world.service<NavigationWorld>().writeBake(bake);
        }
        std::ifstream in(bake, std::ios::binary);
        const std::string made{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (made.size() >= kHashAt + kHashSize) hash = made.substr(kHashAt, kHashSize);
    }
    ~Field() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

} // namespace

std::optional<std::string> navMeshBake(Bytes input) {
    static Field field;
    if (field.hash.empty()) return "the scene could not be baked";
    std::string bytes(reinterpret_cast<const char*>(input.data()), input.size());
    if (bytes.size() >= kHashAt + kHashSize) bytes.replace(kHashAt, kHashSize, field.hash);
    std::ofstream(field.bake, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));

    World world;
    int warnings = 0;
    world.trace().addListener([&](const nlohmann::ordered_json& line) {
        if (line["kind"] == "log" &&
            line["text"].get<std::string>().find("navigation mesh") != std::string::npos)
            ++warnings;
    });
    world.scenes().loadNow(field.scene.string());
    NavigationWorld& navigation = world.service<NavigationWorld>();
    if (!navigation.hasMesh()) return "no mesh, read or built";
    if (navigation.meshFromBake() == (warnings > 0))
        return "a bake read with a warning, or refused without one";
    // A path across the yard, through whatever mesh stands.
    navigation.pathCorners({-4, 0, 0}, {4, 0, 0});
    return std::nullopt;
}

} // namespace steppe::fuzz
