#pragma once

#include "app/HeadlessOptions.h"
#include "platform/engine/WorldService.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace steppe {

// Records a session into a folder, so the headless runner can play it again to the same trace:
//   input.json    what the input layer was fed, frame by frame, as input script steps
//   session.json  the run options the session started with and the program's version
//   stores.json   both stores' entries at the start
// Every file is the owner's alone (the folder 0700, the files 0600). input.json is a whole JSON list after
// every frame and flushed with the trace, so a session that dies replays up to its last complete frame.
class Recorder : public WorldService {
public:
    explicit Recorder(World& world);
    ~Recorder() override;
    // Last at the frame's end: after the stores' commit, so the frame's steps and trace lines go out
    // together.
    int priority() const override { return 2000; }
    void endOfFrame() override;

    // Starts recording into `folder` (made if missing); an error message when it cannot, or when the folder
    // is a link or holds anything but a recording.
    std::optional<std::string> start(const std::filesystem::path& folder, const HeadlessOptions& options);
    // A script step the input layer never sees (a probe), kept as it is so that the replay makes it too.
    void keepStep(const std::string& kind, const nlohmann::ordered_json& body);
    // Writes the frame count the session ran into session.json, so the replay ends where the session did.
    void finish();

    // A new folder recordings/<UTC time>/ in the data folder; only the newest `keep` recordings stay. A link
    // or file standing where recordings/ goes is kept aside, never followed; empty when no folder can be
    // made.
    static std::filesystem::path newFolder(const std::filesystem::path& dataDir, int keep = 20);
    // Seconds as the shortest decimal that reads back as the same double.
    static std::string timeText(double seconds);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace steppe
