/*
 * Replays a recorded folder by turning its files back into run options, store entries and an input
 * script, then handing them to HeadlessRunner. The run reads session.json and input.json first and
 * makes its temporary data folder only once both are accepted; then it seeds the stores, plays,
 * and deletes that folder. Failures in the JSON helpers travel as RecordingError and come out as
 * returned messages, so a caller tests an optional string instead of catching. The two path
 * functions write and read one format, anchored at the same install root.
 */
#include "app/Replay.h"
#include "platform/engine/JsonFile.h"

#include "app/HeadlessRunner.h"
#include "app/InputScript.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneManager.h"
#include "platform/storage/Stores.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <limits>
#include <random>

namespace steppe {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// Carries a message from readFile or field up to readSession or seedStores, which catch it and
// return the text.
struct RecordingError {
    std::string message;
};

Json readFile(const fs::path& file) {
    std::error_code ec;
    // With the error_code form, a path that cannot be examined answers false instead of throwing,
    // so it is reported as missing too.
    if (!fs::is_regular_file(file, ec)) throw RecordingError{file.string() + ": missing from the recording"};
    try {
        return JsonFile::read(file);
    } catch (const SceneError& e) {
        throw RecordingError{e.what()};
    }
}

// The type test comes in as a member pointer, such as &Json::is_string. The result refers into the
// document, which has to outlive it. The contains test must precede the subscript, because
// indexing a const object with an absent key is undefined.
const Json& field(const Json& document, const fs::path& file, const char* name, bool (Json::*is)() const) {
    if (!document.is_object() || !document.contains(name) || !(document[name].*is)())
        throw RecordingError{file.string() + ": field \"" + name + "\" is missing or of the wrong type"};
    return document[name];
}

// A folder of its own under the system's temporary folder, so a replay never touches anyone's saves.
fs::path freshFolder() {
    std::random_device entropy;
    std::error_code ec;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path folder = fs::temp_directory_path(ec) / ("steppe-replay-" + std::to_string(entropy()));
        // For a folder that already exists this returns false without an error, so a taken name is
        // passed over and another number is drawn.
        if (fs::create_directory(folder, ec)) {
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
            return folder;
        }
    }
    return {};
}

class ErrorLines : public StoreObserver {
public:
    void storeWrite(StoreKind, std::string_view, std::string_view, const StoreValue&) override {}
    void storeLog(bool error, std::string_view text) override {
        if (error) errors += std::string(text) + "; ";
    }
    std::string errors;
};

} // namespace

// Fills the options field by field, so after an error they are half written and not to be used.
std::optional<std::string> Replay::readSession(const fs::path& folder, HeadlessOptions& options) {
    try {
        const fs::path file = folder / "session.json";
        const Json session = readFile(file);
        const std::string version = field(session, file, "version", &Json::is_string).get<std::string>();
        // Compared before the other fields are read, so a recording from another version is
        // refused for that reason and not for a field it lacks.
        if (version != STEPPE_VERSION)
            return file.string() + ": field \"version\" is " + version + ", this program is " +
                   STEPPE_VERSION;
        options.scene = field(session, file, "scene", &Json::is_string).get<std::string>();
        // A scene the session named by its file is taken only from below the install, as the recorder wrote
        // it.
        if (!SceneManager::validSceneName(options.scene)) {
            // The test looks at the path's text alone: scenes/a.json passes, while /tmp/a.json,
            // scenes/../a.json and scenes/a.txt are refused.
            const fs::path scene(options.scene);
            const bool below =
                scene.is_relative() && scene.extension() == ".json" &&
                std::none_of(scene.begin(), scene.end(), [](const fs::path& part) { return part == ".."; });
            if (!below)
                return file.string() +
                       ": field \"scene\" is neither a scene name nor a scene file below the install";
            options.scene = resolvedPath(options.scene).string();
        }
        // A negative number is parsed as signed and already fails this type test. The range is
        // then tested at 64 bits, because 4294967296 read straight as uint32_t would become 0.
        const Json& seed = field(session, file, "seed", &Json::is_number_unsigned);
        if (seed.get<uint64_t>() > std::numeric_limits<uint32_t>::max())
            return file.string() + ": field \"seed\" is out of range";
        options.seed = seed.get<uint32_t>();
        options.fps = field(session, file, "fps", &Json::is_number).get<double>();
        const Json& width = field(session, file, "width", &Json::is_number_integer);
        const Json& height = field(session, file, "height", &Json::is_number_integer);
        const Json& memory = field(session, file, "memory", &Json::is_number_integer);
        // Tested at 64 bits before narrowing, since 4294967297 read straight as int would become 1
        // and pass. An unsigned value too large for int64_t turns negative here and fails the
        // lower bound.
        for (auto [name, value] : {std::pair{"width", &width}, {"height", &height}, {"memory", &memory}})
            if (value->get<int64_t>() < 1 || value->get<int64_t>() > std::numeric_limits<int>::max())
                return file.string() + ": field \"" + name + "\" is out of range";
        options.width = width.get<int>();
        options.height = height.get<int>();
        options.memoryMb = memory.get<int>();
        options.language = field(session, file, "language", &Json::is_string).get<std::string>();
        options.offline = field(session, file, "offline", &Json::is_boolean).get<bool>();
        options.contentDir =
            resolvedPath(field(session, file, "content", &Json::is_string).get<std::string>());
        options.sceneDirs.clear();
        for (const Json& dir : field(session, file, "scenes", &Json::is_array)) {
            if (!dir.is_string())
                return file.string() + ": field \"scenes\" holds a folder that is not a string";
            options.sceneDirs.push_back(resolvedPath(dir.get<std::string>()));
        }
        // Without this field options.frames keeps the value it came with, and run takes the length
        // from the input script if that is unset.
        if (session.contains("frames")) {
            const Json& frames = field(session, file, "frames", &Json::is_number_integer);
            if (frames.get<int64_t>() < 0 || frames.get<int64_t>() > std::numeric_limits<int>::max())
                return file.string() + ": field \"frames\" is out of range";
            options.frames = frames.get<int>();
        }
    } catch (const RecordingError& e) {
        return e.message;
    }
    return std::nullopt;
}

std::optional<std::string> Replay::seedStores(const fs::path& folder, const fs::path& dataDir) {
    const fs::path file = folder / "stores.json";
    Json entries;
    try {
        entries = readFile(file);
    } catch (const RecordingError& e) {
        return e.message;
    }
    if (!entries.is_array()) return file.string() + ": a list of entries is expected";
    ErrorLines errors;
    // The observer is declared first so that it outlives the stores reporting to it. The stores
    // are destroyed on return, before run starts the runner on the same folder.
    Stores stores(dataDir, &errors);
    // Entries are set as they are checked, so an error at entry 3 leaves entries 0 to 2 already
    // set. On an error run does not play and removes the folder.
    for (size_t i = 0; i < entries.size(); ++i) {
        const Json& entry = entries[i];
        const std::string where = file.string() + ": entry " + std::to_string(i) + ": ";
        if (!entry.is_object()) return where + "an entry is an object";
        for (const char* name : {"store", "key", "type"})
            if (!entry.contains(name) || !entry[name].is_string())
                return where + "field \"" + name + "\" is missing or not a string";
        if (!entry.contains("value")) return where + "field \"value\" is missing";
        const std::string store = entry["store"], key = entry["key"], type = entry["type"];
        const Json& value = entry["value"];
        if (store == "guarded") {
            if (type != "int" || !value.is_number_integer())
                return where + "field \"value\": a guarded value is an int";
            if (value.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                value.get<int64_t>() > std::numeric_limits<int32_t>::max())
                return where + "field \"value\" is outside the int range";
            stores.guarded().setInt(key, value.get<int32_t>());
        } else if (store == "plain") {
            // An int beyond 32 bits, such as 3000000000, matches no branch and ends in the error
            // below. A float entry may hold a whole number such as 1, since is_number accepts
            // integers too.
            if (type == "int" && value.is_number_integer() &&
                value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                value.get<int64_t>() <= std::numeric_limits<int32_t>::max())
                stores.plain().setInt(key, value.get<int32_t>());
            else if (type == "float" && value.is_number())
                stores.plain().setFloat(key, value.get<float>());
            else if (type == "string" && value.is_string())
                stores.plain().setString(key, value.get<std::string>());
            else
                return where + "field \"value\" does not hold a " + type;
        } else {
            return where + "field \"store\" is plain or guarded, not " + store;
        }
    }
    // The save is tried only when the stores are persistent. Whatever they logged as errors up to
    // here becomes the tail of the message.
    if (!stores.persistent() || !stores.plain().save())
        return "cannot seed the replay's stores: " + errors.errors;
    return std::nullopt;
}

namespace {

// The root is the parent of the built-in content folder: /opt/steppe/content gives /opt/steppe.
// weakly_canonical also takes a path whose last parts do not exist.
fs::path installRoot() {
    std::error_code ec;
    return fs::weakly_canonical(fs::absolute(STEPPE_DEFAULT_CONTENT, ec), ec).parent_path();
}

} // namespace

std::string Replay::portablePath(const fs::path& folder) {
    std::error_code ec;
    const fs::path absolute = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    // Both sides are canonical, so comparing names is enough. With the root /opt/steppe,
    // /opt/steppe/scenes/a gives scenes/a, while /opt/other gives ../other and is kept absolute.
    // The result is empty when the two share no root, as on different drives.
    const fs::path relative = absolute.lexically_relative(installRoot());
    if (relative.empty() || *relative.begin() == "..") return absolute.string();
    return relative.generic_string();
}

fs::path Replay::resolvedPath(const std::string& recorded) {
    const fs::path path(recorded);
    // Undoes portablePath: scenes/a is joined to the install root, not to the working directory,
    // and an absolute path passes unchanged.
    return path.is_relative() ? installRoot() / path : path;
}

int Replay::run(const fs::path& folder, const fs::path& trace, const fs::path& contentDir) {
    HeadlessOptions options;
    if (auto error = readSession(folder, options)) {
        std::cerr << "error: " << *error << '\n';
        return 2;
    }
    if (!contentDir.empty()) options.contentDir = contentDir;
    options.trace = trace;
    options.input = folder / "input.json";
    InputScript script;
    try {
        script = InputScript::load(options.input);
    } catch (const ScriptError& e) {
        std::cerr << "error: " << e.what() << '\n';
        return 2;
    }
    // A session that ended on its own says how long it ran; one that died replays to its last step.
    if (!options.frames) options.seconds = script.steps.empty() ? 0 : script.steps.back().at;

    options.dataDir = freshFolder();
    if (options.dataDir.empty()) {
        std::cerr << "error: no temporary folder for the replay's stores\n";
        return 2;
    }
    // Starts as the refusal code so that a seeding error falls through to the removal below
    // instead of returning past it.
    int exitCode = 2;
    if (auto error = seedStores(folder, options.dataDir))
        std::cerr << "error: " << *error << '\n';
    else
        exitCode = HeadlessRunner::run(options);
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing or changing the run's exit code.
    fs::remove_all(options.dataDir, ec);
    return exitCode;
}

} // namespace steppe
