#include "tests/platform/navigation/NavigationFixture.h"

#include "platform/engine/JsonFile.h"
#include "platform/engine/SceneManager.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace steppe::testing {
namespace {

namespace fs = std::filesystem;

// The courtyard copied into a folder of its own, so a bake can be written beside it.
struct BakeFolder {
    BakeFolder() {
        fs::create_directories(dir);
        scene = Json::parse(std::ifstream(STEPPE_SOURCE_DIR "/tests/fixtures/navigation/Courtyard.json"));
        save();
    }
    // Takes bakes and extra scene copies with it, so the next test starts with no bake in the
    // folder.
    ~BakeFolder() { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it.
    void save() const { std::ofstream(file) << scene.dump(1); }

    // The process id keeps test processes running side by side out of each other's folder. Within
    // one process the name is the same each time, so only one BakeFolder may exist at a time.
    fs::path dir = fs::temp_directory_path() / ("steppe-bake-" + std::to_string(::getpid()));
    // Built from dir, which must therefore stay declared before it.
    fs::path file = dir / "Courtyard.json";
    Json scene;
};

struct Loaded {
    explicit Loaded(const fs::path& file) {
        // Listening starts before the scene loads, so that warnings given during the load are
        // caught. The listener holds this, so the object must stay where it was made.
        world.trace().addListener([this](const Json& line) {
            if (line["kind"] == "log" &&
                line["text"].get<std::string>().find("navigation mesh") != std::string::npos)
                warnings.push_back(line["text"]);
        });
        world.scenes().loadNow(file.string());
        // The answer is dropped: the mesh is asked for here so that it and any warning are there
        // before a test looks.
        navigation().hasMesh();
    }
    NavigationWorld& navigation() { return world.service<NavigationWorld>(); }
    // What a walker sees of the mesh: the way round the wall, corner by corner.
    std::vector<Vec3> way() { return navigation().pathCorners({-4, 0, 0}, {4, 0, 0}); }

    World world;
    std::vector<std::string> warnings;
};

TEST(BakedMesh, AMatchingBakeIsReadAndWalksAsTheBuiltMesh) {
    BakeFolder folder;
    fs::path bake = NavigationWorld::bakeFile(folder.file);
    EXPECT_EQ(bake, folder.dir / "Courtyard.navmesh");
    std::vector<Vec3> built;
    {
        Loaded first(folder.file);
        EXPECT_FALSE(first.navigation().meshFromBake());
        EXPECT_EQ(first.navigation().bakeState(bake), NavigationWorld::Bake::Missing);
        built = first.way();
        ASSERT_TRUE(first.navigation().writeBake(bake));
        // A missing bake is an ordinary state and gives no warning, unlike a stale one.
        EXPECT_TRUE(first.warnings.empty());
    }
    Loaded second(folder.file);
    EXPECT_TRUE(second.navigation().meshFromBake());
    EXPECT_EQ(second.navigation().bakeState(bake), NavigationWorld::Bake::Current);
    EXPECT_TRUE(second.warnings.empty());
    std::vector<Vec3> read = second.way();
    ASSERT_EQ(read.size(), built.size());
    ASSERT_FALSE(read.empty());
    // A squared distance of exactly 0 is asked for: the mesh that was read must give the same
    // corners as the built one, with no rounding.
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(sqrDistance(read[i], built[i]), 0.0f) << "corner " << i;
    // A level rebuilt in code never takes its scene's bake.
    second.navigation().rebuild();
    EXPECT_FALSE(second.navigation().meshFromBake());
}

// Where the first tile's own header lies in a bake: after our header and the tile's reference and size.
constexpr std::streamoff kFirstTile = 56 + 8;

int32_t intAt(const fs::path& file, std::streamoff at) {
    int32_t value = 0;
    std::ifstream in(file, std::ios::binary);
    in.seekg(at);
    in.read(reinterpret_cast<char*>(&value), sizeof value);
    return value;
}

// Overwrites bytes of a bake in place, its hash untouched, as a crafted file would.
template <class T>
void putAt(const fs::path& file, std::streamoff at, T value) {
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(at);
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

struct StaleCase {
    const char* what;
    // Runs after a good bake was written. It changes either the scene, which must then be saved
    // since loads read the file, or the bake itself.
    std::function<void(BakeFolder&, const fs::path& bake)> spoil;
};

class StaleBake : public ::testing::TestWithParam<StaleCase> {};

// Whatever made the bake wrong, the mesh is built from the scene as it stands, with one warning.
TEST_P(StaleBake, IsBuiltAfreshWithOneWarning) {
    BakeFolder folder;
    fs::path bake = NavigationWorld::bakeFile(folder.file);
    std::vector<Vec3> expected;
    {
        Loaded first(folder.file);
        // The bake is good at this point, so whatever spoil does next is the only reason for it to
        // be stale.
        ASSERT_TRUE(first.navigation().writeBake(bake));
    }
    GetParam().spoil(folder, bake);
    {
        fs::path plain = folder.dir / "Plain.json";
        // Copied after the spoiling, so it holds any changed scene. Bakes are looked for under the
        // scene's own name, and there is no Plain.navmesh, so this load builds the mesh and gives
        // the way to expect.
        fs::copy_file(folder.file, plain);
        Loaded unbaked(plain);
        expected = unbaked.way();
    }
    Loaded stale(folder.file);
    EXPECT_FALSE(stale.navigation().meshFromBake());
    EXPECT_EQ(stale.navigation().bakeState(bake), NavigationWorld::Bake::Stale);
    EXPECT_EQ(stale.warnings.size(), 1u);
    std::vector<Vec3> way = stale.way();
    ASSERT_EQ(way.size(), expected.size());
    for (size_t i = 0; i < way.size(); ++i)
        EXPECT_EQ(sqrDistance(way[i], expected[i]), 0.0f) << "corner " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaleBake,
    ::testing::Values(
        StaleCase{"a wall moved",
                  [](BakeFolder& f, const fs::path&) {
                      f.scene["objects"][1]["transform"]["position"] = {2, 1, 4.375};
                      f.save();
                  }},
        StaleCase{"the settings changed",
                  [](BakeFolder& f, const fs::path&) {
                      f.scene["settings"]["navigation"]["agentRadius"] = 0.4;
                      f.save();
                  }},
        StaleCase{
            "the file cut short",
            [](BakeFolder&, const fs::path& bake) { fs::resize_file(bake, fs::file_size(bake) - 100); }},
        StaleCase{"not a bake at all",
                  [](BakeFolder&, const fs::path& bake) { std::ofstream(bake) << "{\"objects\": []}"; }},
        // Damaged with the hash untouched: each was read past the file or its arrays.
        StaleCase{
            "a tile claiming 100000 polygons",
            [](BakeFolder&, const fs::path& bake) { putAt<int32_t>(bake, kFirstTile + 6 * 4, 100000); }},
        StaleCase{"a polygon naming a vertex past its tile",
                  [](BakeFolder&, const fs::path& bake) {
                      const int32_t verts = intAt(bake, kFirstTile + 7 * 4);
                      // The first polygon's first vertex, after the tile header and vertices.
                      putAt<uint16_t>(bake, kFirstTile + 100 + 12 * verts + 4, 0xfffe);
                  }},
        StaleCase{"a tile set of a billion tiles",
                  [](BakeFolder&, const fs::path& bake) { putAt<int32_t>(bake, 48, 1 << 30); }}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

} // namespace
} // namespace steppe::testing
