/*
 * Replays the saved fuzz inputs through the fuzz entry points, then checks how known bad inputs
 * are reported. An entry returns an empty optional when its contract held and a message when it
 * broke, so the first test only has to look for a value. The second test loads one bad script,
 * string table and scene through the real loaders and compares the whole error text. It ends by
 * opening a damaged store and checking both the logged error and the copy kept of the old file.
 */
#include "FuzzTargets.h"

#include "app/InputScript.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/localization/StringTable.h"
#include "platform/storage/Stores.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>

namespace steppe {
namespace {

namespace fs = std::filesystem;

const fs::path kKept = STEPPE_SOURCE_DIR "/tests/fuzz/regressions";

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened gives an empty
// string, not an error.
std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every finding kept under tests/fuzz/regressions/<target>/ (minimised) still loads or is refused properly.
TEST(FuzzRegressions, EveryKeptInputKeepsItsTargetsContract) {
    // All entries share one signature, so covering another target takes one more row and a folder
    // of inputs.
    struct Target {
        const char* folder;
        std::optional<std::string> (*entry)(fuzz::Bytes);
    };
    for (const Target& target :
         {Target{"scene_loader", fuzz::sceneLoader}, Target{"input_script", fuzz::inputScript},
          Target{"store_file", fuzz::storeFile}, Target{"string_table", fuzz::stringTable},
          Target{"navmesh_bake", fuzz::navMeshBake}}) {
        // Counted so that an emptied folder fails instead of passing with nothing run. A folder
        // that does not exist makes the iterator throw, which also fails the test.
        int inputs = 0;
        for (const auto& entry : fs::directory_iterator(kKept / target.folder)) {
            const std::string bytes = bytesOf(entry.path());
            auto broken = target.entry({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
            EXPECT_FALSE(broken) << entry.path() << ": " << broken.value_or("");
            ++inputs;
        }
        EXPECT_GT(inputs, 0) << "nothing kept for " << target.folder;
    }
}

std::string oneMessage(const SceneError& e) {
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string. The fallback below keeps front() from being called on an
    // empty list.
    EXPECT_EQ(e.faults().size(), 1u) << e.what();
    return e.faults().empty() ? "" : e.faults().front();
}

// One known bad input per format, and the one message that names what is wrong in it.
TEST(FuzzRegressions, AKnownBadInputOfEachFormatGetsItsOneMessage) {
    const fs::path script = kKept / "input_script/unknown-step-kind.json";
    try {
        InputScript::load(script);
        // Reached only when load returns normally. An exception of another type passes the handler
        // and fails the test through gtest.
        ADD_FAILURE() << "the unknown step kind was accepted";
    } catch (const ScriptError& e) {
        EXPECT_EQ(std::string(e.what()), script.string() + ": step 1: unknown step kind \"jump\"");
    }

    const fs::path table = kKept / "string_table/missing-language.json";
    try {
        StringTable::read(table);
        ADD_FAILURE() << "the table missing Urdu was accepted";
    } catch (const SceneError& e) {
        EXPECT_EQ(oneMessage(e),
                  table.string() + ": key \"Play\": no \"ur\" text: every key has all six languages");
    }

    const fs::path scene = kKept / "scene_loader/duplicate-key.json";
    try {
        SceneBuilder(STEPPE_SOURCE_DIR "/tests/fixtures/content").buildScene(scene);
        ADD_FAILURE() << "the key written twice was accepted";
    } catch (const SceneError& e) {
        EXPECT_EQ(oneMessage(e), scene.string() + ": the key \"name\" is written twice in one object");
    }

    // A store whose last page was cut short: kept aside whole, with a fresh store in its place.
    std::string pattern = (fs::temp_directory_path() / "steppe-truncated-XXXXXX").string();
    // mkdtemp writes the final name over the six X characters in place, so it needs the writable
    // buffer of pattern.
    const fs::path folder = mkdtemp(pattern.data());
    const std::string truncated = bytesOf(kKept / "store_file/truncated-page.db");
    // Without this, an unreadable input would put an empty file in the store's place.
    ASSERT_FALSE(truncated.empty());
    // The temporary stream closes at the end of the statement, so the bytes are on file before
    // Stores opens it.
    std::ofstream(folder / "steppe.db", std::ios::binary) << truncated;
    struct Errors : StoreObserver {
        std::vector<std::string> lines;
        void storeWrite(StoreKind, std::string_view, std::string_view, const StoreValue&) override {}
        void storeLog(bool error, std::string_view text) override {
            // The view is copied into a string, so the line can be read after the call that logged
            // it.
            if (error) lines.emplace_back(text);
        }
    } errors;
    {
        // The inner scope destroys the stores before the folder is read and removed, while errors
        // outlives them as their observer.
        Stores stores(folder, &errors);
        EXPECT_TRUE(stores.persistent());
    }
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find((folder / "steppe.db").string()), std::string::npos) << errors.lines[0];
    EXPECT_NE(errors.lines[0].find("kept aside as " + (folder / "steppe.db.corrupt-1").string()),
              std::string::npos)
        << errors.lines[0];
    EXPECT_EQ(bytesOf(folder / "steppe.db.corrupt-1"), truncated);
    fs::remove_all(folder);
}

} // namespace
} // namespace steppe
