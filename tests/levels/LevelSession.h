/*
 * Runs the game binary headlessly for the level tests and turns its trace into lines they can
 * query. A Session gathers folders and command-line options, play starts the process and returns a
 * Played, and the small matcher functions pick lines out of it through find, count and values.
 * Setup calls return the Session, so they chain, and they have to come before the play they should
 * affect. Saved data and options carry over from one play of a Session to the next.
 */
#pragma once

#include "tests/support/RunSteppe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Headless runs of the game's own binary, each in its own folders, and the trace lines they are judged by.
namespace steppe::levels {

using Json = nlohmann::json;
using Match = std::function<bool(const Json&)>;

// The root for content, fixtures and scripts; inline gives the files that include this header one
// shared string.
inline const std::string kSource = STEPPE_SOURCE_DIR;

// One headless run in its own data folder: the exit code, the trace as read back and as written.
struct Played {
    // Stays -1 until play fills in the exit code of the process.
    int exitCode = -1;
    std::string output;
    std::string bytes;
    std::vector<Json> lines;

    // Index of the first line that matches, or -1.
    int find(const Match& match) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (match(lines[i])) return static_cast<int>(i);
        return -1;
    }
    int count(const Match& match) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), match));
    }
    // Reads "value" without checking for it, so match has to pick lines that have one.
    std::vector<Json> values(const Match& match) const {
        std::vector<Json> found;
        for (const Json& l : lines)
            if (match(l)) found.push_back(l["value"]);
        return found;
    }
    // at() throws on -1, so the result of a find that came up empty cannot be passed here.
    double timeOf(int index) const { return lines.at(index)["t"].get<double>(); }
    int frameOf(int index) const { return lines.at(index)["frame"].get<int>(); }
};

// The kind check stands first and shields the rest from other lines: [] on a const Json needs the
// key to exist.
inline Match storeSet(const std::string& store, const std::string& key) {
    return [=](const Json& l) {
        return l["kind"] == "store" && l["op"] == "set" && l["store"] == store && l["key"] == key;
    };
}
inline Match storeSet(const std::string& store, const std::string& key, int value) {
    return [=](const Json& l) { return storeSet(store, key)(l) && l["value"] == value; };
}
// Matches whatever the store and the op are; value() covers store lines with no key.
inline Match anyStoreWrite(const std::string& key) {
    return [=](const Json& l) { return l["kind"] == "store" && l.value("key", "") == key; };
}
inline Match analytics(const std::string& name) {
    return [=](const Json& l) { return l["kind"] == "analytics" && l["name"] == name; };
}
inline Match anyAnalytics() {
    return [](const Json& l) { return l["kind"] == "analytics"; };
}
inline Match shown(const std::string& object) {
    return
        [=](const Json& l) { return l["kind"] == "active" && l["object"] == object && l["value"] == true; };
}
inline Match destroyed(const std::string& object) {
    return [=](const Json& l) { return l["kind"] == "destroy" && l["object"] == object; };
}
// A 0.0 in the trace matches too, since JSON numbers compare by value.
inline Match timeStops() {
    return [](const Json& l) { return l["kind"] == "timescale" && l["value"] == 0; };
}

class Session {
public:
    // Money already saved before the level starts, so a payment shows as one above it.
    static constexpr int kSavedMoney = 41;

    // The money goes in through the binary's own store command. The check is an EXPECT because a
    // fatal ASSERT returns from the function, which GoogleTest does not allow in a constructor.
    Session() {
        std::filesystem::create_directories(dir_.path / "data");
        std::string data = (dir_.path / "data").string();
        RunResult set = runSteppe("store --data-dir " + data + " set guarded CurrentMoney " +
                                  std::to_string(kSavedMoney));
        EXPECT_EQ(set.exitCode, 0) << set.output;
    }

    // Copies a scene into this run's own scene folder under another name.
    Session& sceneAs(const std::string& file, const std::string& name) {
        std::filesystem::create_directories(dir_.path / "scenes");
        // Throws if the name is already taken in this Session's folder.
        std::filesystem::copy_file(kSource + "/content/scenes/" + file,
                                   dir_.path / "scenes" / (name + ".json"));
        extra_ += " --scenes " + (dir_.path / "scenes").string();
        return *this;
    }

    // Writes a scene into this run's own scene folder.
    Session& sceneDocument(const nlohmann::ordered_json& scene, const std::string& name) {
        std::filesystem::create_directories(dir_.path / "scenes");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // play starts the binary.
        std::ofstream(dir_.path / "scenes" / (name + ".json")) << scene.dump(1);
        // However many documents are written, their shared folder is passed to the binary once.
        if (extra_.find(" --scenes " + (dir_.path / "scenes").string()) == std::string::npos)
            extra_ += " --scenes " + (dir_.path / "scenes").string();
        return *this;
    }

    // Scenes of the tests' own, found before the game's.
    Session& storeGuarded(const std::string& key, int value) {
        // Written straight to the data folder and not added to extra_, so later plays find it
        // there unless a run has changed it.
        RunResult set = runSteppe("store --data-dir " + (dir_.path / "data").string() + " set guarded " +
                                  key + " " + std::to_string(value));
        EXPECT_EQ(set.exitCode, 0) << set.output;
        return *this;
    }

    // The folder is given relative to the source root.
    Session& scenesFrom(const std::string& folder) {
        extra_ += " --scenes " + kSource + "/" + folder;
        return *this;
    }

    Session& screen(int width, int height) {
        extra_ += " --width " + std::to_string(width) + " --height " + std::to_string(height);
        return *this;
    }

    // An empty `until` plays the whole `seconds`.
    Played play(const std::string& scene, const std::string& script, const std::string& until,
                double seconds) {
        // trace0.jsonl, then trace1.jsonl: runs of one Session keep separate traces.
        std::filesystem::path trace = dir_.path / ("trace" + std::to_string(runs_++) + ".jsonl");
        std::string args = "--headless --scene " + scene + (until.empty() ? "" : " --until " + until) +
                           " --seconds " + std::to_string(seconds) + " --data-dir " +
                           (dir_.path / "data").string() + " --trace " + trace.string() + extra_;
        if (!script.empty()) args += " --input " + kSource + "/" + script;
        Played p;
        RunResult result = runSteppe(args);
        p.exitCode = result.exitCode;
        p.output = result.output;
        // Read in binary so that two traces can be compared byte for byte. If the run left no
        // trace, bytes and lines stay empty and find gives -1.
        std::ifstream in(trace, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        p.bytes = all.str();
        std::istringstream text(p.bytes);
        // Each line must be a complete JSON value; parse throws on a blank or broken one.
        for (std::string line; std::getline(text, line);)
            p.lines.push_back(Json::parse(line));
        return p;
    }

private:
    // Holds the data, scenes and traces; as a member it is ready before the constructor body
    // creates the data folder in it.
    TempDir dir_;
    std::string extra_;
    int runs_ = 0;
};

} // namespace steppe::levels
