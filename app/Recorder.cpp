/*
 * Records a session as three files: the settings, the store entries at the start, and the input as
 * a list of timed steps in the input script's format. start writes all three and then listens to
 * the input layer. What arrives during a frame is gathered in memory, and endOfFrame stamps it
 * with that frame's time and appends it, leaving the list closed again. finish adds the frame
 * count to the settings. newFolder stands apart: it makes a dated folder for a recording and
 * removes the oldest ones.
 */
#include "app/Recorder.h"

#include "app/Replay.h"
#include "platform/device/Device.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/storage/KeepAside.h"
#include "platform/storage/PrivateFile.h"
#include "platform/storage/StoreService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <ctime>
#include <map>
#include <vector>

namespace steppe {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

bool writePrivate(const fs::path& file, const Json& document) {
    return PrivateFile::writeWhole(file, document.dump(2) + "\n");
}

// The window's own recording folders are named by their UTC time: 2026-05-01T10-20-30.123Z, maybe with -N.
bool isRecordingName(const std::string& name) {
    // A d in the shape stands for one digit and any other character for itself.
    static const std::string shape = "dddd-dd-ddTdd-dd-dd.dddZ";
    // Without this the loop would read past the end of a shorter name.
    if (name.size() < shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(name[i])) : name[i] != shape[i])
            return false;
    // After the shape comes either nothing or a dash and at least one digit: a name ending in Z-2
    // passes, one ending in a bare Z- does not. newFolder deletes by this test, so loosening it
    // would put other folders at risk.
    return name.size() == shape.size() ||
           (name[shape.size()] == '-' && name.size() > shape.size() + 1 &&
            std::all_of(name.begin() + static_cast<long>(shape.size()) + 1, name.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }));
}

// A folder that may take a recording: new, empty, or holding one already (it is then written over).
std::optional<std::string> refusedFolder(const fs::path& folder) {
    std::error_code ec;
    // symlink_status looks at the link itself and not at its target, which is what lets the link
    // test below work.
    const fs::file_status status = fs::symlink_status(folder, ec);
    if (!fs::exists(status)) return std::nullopt;
    if (fs::is_symlink(status))
        return folder.string() + " is a link; a recording goes in a folder of its own";
    if (!fs::is_directory(status)) return folder.string() + " is not a folder";
    fs::directory_iterator entries(folder, ec);
    if (ec) return "cannot read the recording folder " + folder.string() + ": " + ec.message();
    if (entries == fs::directory_iterator()) return std::nullopt;
    // A regular file named session.json is what marks a folder as a recording. Any other content
    // is refused, so start does not write among files that have nothing to do with it.
    if (fs::is_regular_file(fs::symlink_status(folder / "session.json", ec))) return std::nullopt;
    return folder.string() + " holds other files and no recording; name a new or empty folder";
}

// The names are the ones checkBody accepts for a touch, so a recorded step passes the script
// check; the two lists must change together.
const char* phaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        return "began";
    case TouchPhase::Moved:
        return "moved";
    case TouchPhase::Stationary:
        return "stationary";
    case TouchPhase::Ended:
        return "ended";
    case TouchPhase::Canceled:
        return "canceled";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new phase is not handled.
    return "moved";
}

// Each entry carries its type next to its value, because JSON has a single kind of number and
// would not keep int and float apart. Entries of the guarded store are all written as int.
Json storeEntries(StoreService& stores) {
    Json entries = Json::array();
    for (const auto& [key, value] : stores.plain().entries()) {
        Json entry = {{"store", "plain"}, {"key", key}};
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            entry["type"] = "int";
            entry["value"] = *number;
        } else if (const auto* real = std::get_if<float>(&value)) {
            entry["type"] = "float";
            entry["value"] = *real;
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            entry["type"] = "string";
            entry["value"] = *text;
        } else {
            // A plain value of any other type is left out of the list.
            continue;
        }
        entries.push_back(std::move(entry));
    }
    for (const auto& [key, value] : stores.guarded().entries())
        entries.push_back({{"store", "guarded"}, {"key", key}, {"type", "int"}, {"value", value}});
    return entries;
}

} // namespace

// Held through a shared pointer, so the input layer's listener can keep a weak one and notice when
// the recorder is gone.
struct Recorder::Impl {
    World& world;
    fs::path folder;
    Json session;
    PrivateFile input;
    bool recording = false;
    bool firstStep = true;
    bool firstLine = true; // the list is still "[\n]\n"
    // This frame's feed, in the order it came; stamped with the frame's time at its end.
    std::vector<Json> frameSteps;
    // What the replay already holds, so only changes become steps.
    std::map<std::string, float, std::less<>> axes;
    int screenWidth = 0, screenHeight = 0;
    bool online = true;

    explicit Impl(World& w) : world(w) {}

    // Makes an object with the kind as its one key, such as {"key": "space"}. writeFrame relies on
    // this shape when it adds the time.
    void step(const char* kind, Json body) { frameSteps.push_back(Json{{kind, std::move(body)}}); }

    // Turns one input event into a step, named and shaped as checkBody expects it.
    void fed(const Input::Feed& feed) {
        using Kind = Input::Feed::Kind;
        switch (feed.kind) {
        case Kind::Axis: {
            // An axis fed 1, 1 and 0 gives two steps, 1 and 0. The first value of each axis is
            // written even when it is 0, since the map starts empty.
            auto held = axes.find(feed.name);
            if (held != axes.end() && held->second == feed.value) return;
            axes.insert_or_assign(std::string(feed.name), feed.value);
            step("axis", Json{{std::string(feed.name), feed.value}});
            return;
        }
        case Kind::KeyDown:
            step("keyDown", std::string(feed.name));
            return;
        case Kind::KeyUp:
            step("keyUp", std::string(feed.name));
            return;
        case Kind::KeyTap:
            step("key", std::string(feed.name));
            return;
        case Kind::Touch:
            step("touch", Json{{"phase", phaseName(feed.phase)},
                               {"x", feed.position.x},
                               {"y", feed.position.y},
                               {"finger", feed.id}});
            return;
        case Kind::MouseMove:
            step("mouse", Json{{"x", feed.position.x}, {"y", feed.position.y}});
            return;
        case Kind::MouseDown:
        case Kind::MouseUp: {
            Json body = {{"x", feed.position.x},
                         {"y", feed.position.y},
                         {"phase", feed.kind == Kind::MouseDown ? "began" : "ended"}};
            // The id is the button number here, while for a touch it is the finger. Button 0 is
            // left out of the step.
            if (feed.id != 0) body["button"] = feed.id;
            step("mouse", std::move(body));
            return;
        }
        case Kind::Focus:
            step("focus", feed.focused);
            return;
        }
    }

    // Screen size and network are the device's, not the input layer's: compared once a frame.
    void deviceChanges() {
        // Compared with what start stored, so the first frame adds a step only if something
        // changed after the session was written.
        const Screen& screen = world.service<Screen>();
        if (screen.width() != screenWidth || screen.height() != screenHeight) {
            screenWidth = screen.width();
            screenHeight = screen.height();
            step("screen", Json{{"width", screenWidth}, {"height", screenHeight}});
        }
        bool nowOnline = world.service<Device>().reachability() != NetworkReachability::NotReachable;
        if (nowOnline != online) {
            online = nowOnline;
            step("network", online);
        }
    }

    void writeFrame() {
        // Comes before the test for an empty frame, as a resize or a lost network alone must still
        // be written.
        deviceChanges();
        if (frameSteps.empty()) return;
        // One time serves the whole frame, so its steps stay together and keep their order when
        // played.
        const std::string at = timeText(world.time().unscaledTime);
        // One step a line; the closing bracket is written again after every frame.
        std::string lines;
        for (Json& body : frameSteps) {
            if (!firstStep) lines += ",\n";
            // The dump starts with a brace, which substr(1) drops so that the time can go in
            // front: {"key":"space"} becomes {"at": 1.5, "key":"space"}.
            lines += "{\"at\": " + at + ", " + body.dump().substr(1);
            firstStep = false;
        }
        lines += "\n]\n";
        // Steps back over the old ending so that the new lines replace it. The fresh list ends in
        // a bracket and a newline, 2 bytes; after a frame a newline stands before the bracket too,
        // 3 bytes, and the comma must follow the last step directly. The new text is longer than
        // what it covers, so nothing of the old ending is left.
        input.back(firstLine ? 2 : 3);
        firstLine = false;
        input.write(lines);
        frameSteps.clear();
    }
};

Recorder::Recorder(World& world) : impl_(std::make_shared<Impl>(world)) {}

Recorder::~Recorder() = default;

// Returns nothing on success. The folder is judged before anything is created or written, so a
// refused folder is left as it was.
std::optional<std::string> Recorder::start(const fs::path& folder, const HeadlessOptions& options) {
    // newFolder returns an empty path when it cannot make its parent folder, and that ends up
    // here.
    if (folder.empty()) return std::string("the data folder has no place for recordings");
    if (auto refused = refusedFolder(folder)) return refused;
    std::error_code ec;
    // Only a folder made here is made private; a player's own folder keeps its mode.
    if (!fs::exists(fs::symlink_status(folder, ec))) {
        // Missing parents are made too, but only the last folder has its mode changed. The mode is
        // set only if the creation went well, so the error reported is the first one.
        fs::create_directories(folder, ec);
        if (!ec) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
        if (ec) return "cannot make the recording folder " + folder.string() + ": " + ec.message();
    }

    World& world = impl_->world;
    const Screen& screen = world.service<Screen>();
    const Device& device = world.service<Device>();
    // deviceChanges compares against these values, so they must equal the ones written to the
    // session.
    impl_->screenWidth = screen.width();
    impl_->screenHeight = screen.height();
    impl_->online = device.reachability() != NetworkReachability::NotReachable;
    // A scene given by name is kept as it is; anything else is taken as a path and made portable.
    // Network and memory come from the device, and the size from the screen, not from the options.
    Json session = {{"version", STEPPE_VERSION},
                    {"scene", SceneManager::validSceneName(options.scene)
                                  ? options.scene
                                  : Replay::portablePath(options.scene)},
                    {"seed", options.seed},
                    {"fps", options.fps},
                    {"width", impl_->screenWidth},
                    {"height", impl_->screenHeight},
                    {"language", options.language},
                    {"memory", device.memoryMb()},
                    {"offline", !impl_->online},
                    {"content", Replay::portablePath(options.contentDir)}};
    Json scenes = Json::array();
    for (const fs::path& dir : options.sceneDirs)
        scenes.push_back(Replay::portablePath(dir));
    session["scenes"] = std::move(scenes);
    // Kept so that finish can write the same settings again with the frame count added.
    impl_->session = session;
    impl_->folder = folder;
    if (!writePrivate(folder / "session.json", session))
        return "cannot write " + (folder / "session.json").string();
    if (!writePrivate(folder / "stores.json", storeEntries(world.service<StoreService>())))
        return "cannot write " + (folder / "stores.json").string();
    // Starts as a complete empty list. writeFrame counts on these exact bytes when it steps back
    // for the first time.
    if (!impl_->input.open(folder / "input.json") || !impl_->input.write("[\n]\n"))
        return "cannot write " + (folder / "input.json").string();
    // Set only once all three files are written, so after a failed start keepStep, endOfFrame and
    // finish do nothing.
    impl_->recording = true;
    // The input layer may outlive the recorder as the world takes itself down.
    world.service<Input>().setFeedListener([weak = std::weak_ptr<Impl>(impl_)](const Input::Feed& feed) {
        if (auto impl = weak.lock()) impl->fed(feed);
    });
    return std::nullopt;
}

// For steps that do not pass through the input layer, such as probes. They join the frame's list
// and so keep their place among its input.
void Recorder::keepStep(const std::string& kind, const Json& body) {
    if (impl_->recording) impl_->step(kind.c_str(), body);
}

void Recorder::endOfFrame() {
    if (impl_->recording) impl_->writeFrame();
}

// Call it after the last frame, as it stores the count reached by then. A session file without
// "frames" belongs to a recording that did not get this far.
void Recorder::finish() {
    if (!impl_->recording) return;
    impl_->session["frames"] = impl_->world.time().frameCount;
    writePrivate(impl_->folder / "session.json", impl_->session);
}

std::string Recorder::timeText(double seconds) {
    // to_chars gives the shortest text that reads back as the same double, such as 0.1, so a
    // replayed step does not slip to another frame. 32 bytes hold any double in this form. No
    // terminating zero is written, so the end comes from result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    return std::string(buffer, result.ptr);
}

fs::path Recorder::newFolder(const fs::path& dataDir, int keep) {
    const fs::path recordings = dataDir / "recordings";
    std::error_code ec;
    // A link or a file where the folder goes is never followed: it is kept aside and the folder made anew.
    const fs::file_status status = fs::symlink_status(recordings, ec);
    if (fs::exists(status) && !fs::is_directory(status)) keepAside(recordings, "not-a-folder");
    // Makes only this one level, so the data folder must exist already. An existing folder is
    // fine; the next test decides by what is really there.
    fs::create_directory(recordings, ec);
    if (!fs::is_directory(fs::symlink_status(recordings, ec))) return {};
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%S", std::gmtime(&seconds));
    char name[64];
    // The milliseconds are padded to three digits, 7 as 007, so that sorting by name is sorting by
    // time.
    std::snprintf(name, sizeof name, "%s.%03dZ", stamp, static_cast<int>(millis));
    fs::path folder = recordings / name;
    // Two sessions in one millisecond still get a folder each.
    for (int n = 2; fs::exists(fs::symlink_status(folder, ec)); ++n)
        folder = recordings / (std::string(name) + "-" + std::to_string(n));
    fs::create_directory(folder, ec);

    // The names sort as the times do; the oldest go. Only the window's own folders count, never a link.
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(recordings, ec))
        if (fs::is_directory(entry.symlink_status(ec)) && isRecordingName(entry.path().filename().string()))
            kept.push_back(entry.path());
    std::sort(kept.begin(), kept.end());
    // The new folder counts towards keep. With 12 folders and a keep of 10, indexes 0 and 1 go.
    // The sum is on the left because size minus keep would wrap round to a huge unsigned number
    // when there are fewer folders than keep.
    for (size_t i = 0; i + static_cast<size_t>(keep) < kept.size(); ++i)
        fs::remove_all(kept[i], ec);
    return folder;
}

} // namespace steppe
