/*
 * Runs the built programs on malformed input and judges them from outside, by exit code, printed
 * message and the files left behind. The first test prepares its folders, recordings and tables,
 * then takes each row through the same steps: hash the kept path, run, compare. The second plays a
 * scripted session into a scene change that is refused, then sets a probed value from the trace
 * against what the store command reads back. Each test works in a temporary folder of its own.
 */
#include "tests/support/RunSteppe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace steppe {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Binary mode keeps line endings and invalid UTF-8 as they are. A file that cannot be opened reads
// as an empty string.
std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the missing parent folders first, so a caller may name a path in a folder that does not
// exist yet. An existing file is replaced whole, and the temporary stream closes at the end of the
// statement, so the text is on disk before a program is started on it.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Every name, kind and byte under `path` (or of the file itself), folded into one number (FNV-1a).
std::uint64_t hashOf(const fs::path& path) {
    std::uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](const std::string& text) {
        for (unsigned char c : text)
            hash = (hash ^ c) * 1099511628211ull;
        // Ends each string with one more byte, so that "ab" followed by "c" folds differently from
        // "a" followed by "bc".
        hash = (hash ^ 0xff) * 1099511628211ull;
    };
    std::vector<fs::path> files;
    if (fs::is_directory(path)) {
        for (const auto& entry : fs::recursive_directory_iterator(path))
            files.push_back(entry.path());
    } else if (fs::exists(path)) {
        files.push_back(path);
    }
    // Directory iteration has no specified order; without the sort, two hashes of an unchanged
    // folder could differ.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // Taken relative to the parent, so the names start with the kept folder's own name, and a
        // single file contributes its file name.
        add(fs::relative(file, path.parent_path()).string());
        // A folder has no bytes to read, so a fixed word stands in for them; an empty folder that
        // appears or vanishes still changes the hash.
        add(fs::is_directory(file) ? "folder" : bytesOf(file));
    }
    return hash;
}

// Translations for tr, en, ar, ru and es, each holding {n}, with "ur" left to the rows: one row
// adds nothing, so a language is missing, and another adds an "ur" text without {n}, so the
// placeholders disagree.
const std::string kSix =
    R"("tr": "Düşman: {n}", "en": "Enemies: {n}", "ar": "الأعداء: {n}", "ru": "Врагов: {n}", "es": "Enemigos: {n}")";

// A scene whose one text comes from the string table `table` of the content folder beside it.
std::string tableScene(const std::string& table) {
    // The table name is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
    // The key has to match the "Enemies" entry that the table rows write.
    return R"({"objects": [{"name": "Label", "components": [{"type": "Text"},
              {"type": "LocalizedText", "text": {"table": ")" +
           table + R"(", "key": "Enemies"}}]}]})";
}

// Bad input, one row per front door: a message naming what is wrong, exit code 2, and the folder that holds
// the player's saves (or the files the command was given) byte for byte as it was.
TEST(BadInput, EveryFrontDoorRefusesWithOneAnswerAndChangesNothing) {
    TempDir dir;
    const fs::path data = dir.path / "data";
    const fs::path content = dir.path / "content";
    fs::create_directories(content);
    fs::copy_file(STEPPE_SOURCE_DIR "/content/layers.json", content / "layers.json");
    // The text in `named` must occur somewhere in the program's output. The binary has a default,
    // so just the row for the level generator has to give one.
    struct Row {
        std::string what;
        std::string arguments;
        std::string named;
        fs::path kept; // what must stay byte-identical
        std::string binary = STEPPE_BINARY;
    };
    const std::string headless = "--headless --frames 5 --data-dir " + data.string() + " ";
    // Writes the script beside the data folder, not in it, so the file does not disturb the folder
    // being hashed, and returns the arguments that play it.
    auto script = [&](const std::string& name, const std::string& text) {
        write(dir.path / name, text);
        return headless + "--input " + (dir.path / name).string();
    };
    // Writes two files of the same name: the string table under the content folder and a scene
    // that refers to it. The scene is what makes the program read the table.
    auto table = [&](const std::string& name, const std::string& text) {
        write(content / "localization" / (name + ".json"), text);
        write(dir.path / (name + ".json"), tableScene(name));
        return headless + "--content " + content.string() + " --scene " +
               (dir.path / (name + ".json")).string();
    };
    // Created before any row runs and left empty: the emptiness check at the end would throw on a
    // missing folder.
    fs::create_directories(data);

    // A store with something in it, for the store command's row.
    const fs::path saved = dir.path / "saved";
    fs::create_directories(saved);
    // Asserted, because the row that sets "abc" should meet a store already holding a good value,
    // 250.
    ASSERT_EQ(runSteppe("store --data-dir " + saved.string() + " set guarded CurrentMoney 250").exitCode, 0);
    // A recording from another version of the program.
    const fs::path recording = dir.path / "recording";
    ASSERT_EQ(runSteppe("--headless --frames 3 --record " + recording.string()).exitCode, 0);
    // A real recording is altered in this one field, so the rest of it stays as the program wrote
    // it.
    Json session = Json::parse(bytesOf(recording / "session.json"));
    session["version"] = "0.0.1";
    write(recording / "session.json", session.dump());
    // A level table whose first row asks for a feature the generator does not know.
    const fs::path levels = dir.path / "levels-content";
    fs::create_directories(levels);
    fs::copy(STEPPE_SOURCE_DIR "/content/levels", levels / "levels", fs::copy_options::recursive);
    fs::copy(STEPPE_SOURCE_DIR "/content/localization", levels / "localization", fs::copy_options::recursive);
    Json rows = Json::parse(bytesOf(levels / "levels/levels.json"));
    // One letter is appended to a working code, and the other rows stay as they were, so the
    // expected message can only come from that letter.
    rows["levels"][0]["code"] = rows["levels"][0]["code"].get<std::string>() + "Z";
    write(levels / "levels/levels.json", rows.dump(2));
    // Recordings whose scene reaches out of the install, or is too long to be a name.
    auto recordingOf = [&](const std::string& name, const std::string& scene) {
        // Each call records a fresh session and swaps only its scene, which leaves the scene field
        // as the one thing to refuse.
        const fs::path copy = dir.path / name;
        ASSERT_EQ(runSteppe("--headless --frames 3 --record " + copy.string()).exitCode, 0);
        Json forged = Json::parse(bytesOf(copy / "session.json"));
        forged["scene"] = scene;
        write(copy / "session.json", forged.dump());
    };
    recordingOf("passwd", "../../../../etc/passwd");
    // Common file systems limit a name to 255 bytes, so 300 cannot be a file name.
    recordingOf("long", std::string(300, 'n'));
    // A scene file that is a link to itself.
    fs::create_symlink(dir.path / "loop.json", dir.path / "loop.json");
    // A data folder that is a regular file (permission bits would not stop a root user).
    const fs::path notAFolder = dir.path / "not-a-folder";
    write(notAFolder, "a file");

    // Building this list calls script and table, so all input files exist before the first hash is
    // taken. In the UTF-8 row, byte C3 announces a two-byte character, but 28 is no continuation
    // byte, so the text is invalid.
    const std::vector<Row> rowsOfCases{
        {"an unknown option", headless + "--bogus", "--bogus", data},
        {"--fps 0", headless + "--fps 0", "--fps", data},
        {"--language xx", headless + "--language xx", "--language", data},
        {"--scene ../x", headless + "--scene ../x", "../x", data},
        {"--scene of a link to itself", headless + "--scene " + (dir.path / "loop.json").string(),
         "Too many levels of symbolic links", data},
        {"--scene of a 300-byte name", headless + "--scene " + std::string(300, 'n'), "File name too long",
         data},
        {"a recording whose scene climbs out of the install",
         "--headless --replay " + (dir.path / "passwd").string(),
         "neither a scene name nor a scene file below the install", dir.path / "passwd"},
        {"a recording with a 300-byte scene name", "--headless --replay " + (dir.path / "long").string(),
         "field \"scene\"", dir.path / "long"},
        {"a script step of an unknown kind", script("kind.json", R"([{"at": 1, "jump": "Saldir2"}])"),
         "unknown step kind \"jump\"", data},
        {"a misspelt axis", script("axis.json", R"([{"at": 1, "axis": {"Vertikal": 1}}])"), "\"Vertikal\"",
         data},
        {"a backwards at", script("at.json", R"([{"at": 2, "key": "Jump"}, {"at": 1, "key": "Jump"}])"),
         "time order", data},
        {"a script key twice", script("twice.json", R"([{"at": 1, "at": 2, "key": "Jump"}])"),
         "\"at\" is written twice", data},
        {"a string table with invalid UTF-8", table("utf8", "{\"Enemies\": {\"tr\": \"\xC3\x28\"}}"), "UTF-8",
         data},
        {"a string table key missing a language", table("language", "{\"Enemies\": {" + kSix + "}}"),
         "\"ur\"", data},
        {"{n} in one language only", table("placeholder", "{\"Enemies\": {" + kSix + R"(, "ur": "دشمن"}})"),
         "{n}", data},
        {"a levels.json row with an unknown feature", "--content " + levels.string(), "unknown feature 'Z'",
         levels, STEPPE_LEVELGEN_BINARY},
        {"a recording from another version", "--headless --replay " + recording.string(), "\"version\"",
         recording},
        {"a data folder that is a regular file", "--headless --frames 5 --data-dir " + notAFolder.string(),
         "is not a folder", notAFolder},
        {"a data folder under a regular file",
         "--headless --frames 5 --data-dir " + (notAFolder / "data").string(), "is not a folder", notAFolder},
        {"a guarded value that is not an integer",
         "store --data-dir " + saved.string() + " set guarded CurrentMoney abc", "abc", saved},
    };
    for (const Row& row : rowsOfCases) {
        // Hashed anew for each row, so a change is blamed on the row that made it and not on those
        // after it.
        const std::uint64_t before = hashOf(row.kept);
        RunResult run = runBinary(row.binary, row.arguments);
        // Expectations rather than assertions, so one failing row does not hide the results of the
        // rest.
        EXPECT_EQ(run.exitCode, 2) << row.what << ": " << run.output;
        EXPECT_NE(run.output.find(row.named), std::string::npos) << row.what << ": " << run.output;
        EXPECT_EQ(hashOf(row.kept), before) << row.what << " changed " << row.kept;
    }
    EXPECT_TRUE(fs::is_empty(data)) << "a refused run left files in a fresh data folder";
}

// The second scene is refused at its change: the run ends with exit code 2 after that frame's commit, so the
// stores hold every value written before it, the refused frame's own included.
TEST(BadInput, ASceneRefusedAtALaterChangeEndsTheRunWithEveryWriteSaved) {
    TempDir dir;
    write(dir.path / "Door.json", R"({"objects": [
        {"id": "money", "name": "Money", "components": [{"type": "MoneyManager"}]},
        {"id": "door", "name": "DoorFrame", "components": [{"type": "SceneDoor", "nextScene": "Broken"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "PayButton", "components": [{"type": "RectTransform"}, {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "money", "component": "MoneyManager", "method": "AddMoney", "arg": 5}]}]},
          {"name": "Door", "components": [{"type": "RectTransform"}, {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "door", "component": "SceneDoor", "method": "Open"}]}]}]}]})");
    // Two payments come before the probe, a third shares its time with the door, and a fourth is
    // due at 1.5, which the run must not live to see although it is allowed 3 seconds.
    write(dir.path / "script.json", R"([{"at": 0.2, "click": "PayButton"}, {"at": 0.4, "click": "PayButton"},
        {"at": 0.5, "probe": "Money/MoneyManager.currentGold"}, {"at": 0.6, "click": "PayButton"},
        {"at": 0.6, "click": "Door"}, {"at": 1.5, "click": "PayButton"}])");
    const fs::path data = dir.path / "data";
    const fs::path trace = dir.path / "trace.jsonl";
    RunResult run =
        runBinary(STEPPE_FIXTURE_BINARY,
                  "--headless --seconds 3 --scenes " STEPPE_SOURCE_DIR "/tests/fixtures/scenes --scene " +
                      (dir.path / "Door.json").string() + " --input " + (dir.path / "script.json").string() +
                      " --data-dir " + data.string() + " --trace " + trace.string());
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("Broken.json"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("ended by a refused scene"), std::string::npos) << run.output;

    // The trace holds one JSON object per line; the script probes once, so one value is kept.
    std::string probed;
    std::ifstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        Json entry = Json::parse(line);
        if (entry["kind"] == "probe") probed = entry["value"].dump();
    }
    // Stops here if the trace has no probe line, since std::stoi throws on an empty string.
    ASSERT_FALSE(probed.empty());
    // The door's frame pays 5 more: saved as well, and nothing after it.
    RunResult stored = runSteppe("store --data-dir " + data.string() + " get guarded CurrentMoney");
    ASSERT_EQ(stored.exitCode, 0) << stored.output;
    // If the probe read 10, the store must hold 15: 10 would mean the refused frame's payment was
    // lost, 20 that the press at 1.5 still counted. Comparing with the probe keeps the starting
    // amount out of the test.
    EXPECT_EQ(std::stoi(stored.output), std::stoi(probed) + 5) << stored.output;
}

} // namespace
} // namespace steppe
