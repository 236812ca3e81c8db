/*
 * Reads the command line and hands the run to one of the program's modes. The parsed values land
 * in HeadlessOptions, which both runners take, and in WindowedOptions for the window alone. A
 * replay is dealt with first, since it accepts hardly any other option; then come the checks for
 * options that do not go together, and the values derived from what was given. After that a
 * subcommand runs if one was named, and otherwise the game starts, in a window unless --headless
 * is given. Errors found here are written to stderr and end with exit code 2.
 */
#include "app/HeadlessRunner.h"
#include "app/Replay.h"
#include "app/SceneValidator.h"
#include "app/TypeReference.h"
#include "app/WindowedRunner.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoreCommand.h"

#include <CLI/CLI.hpp>

#include <iostream>

using namespace steppe;

namespace {
const std::vector<std::string> kLanguages = {"tr", "en", "ar", "ru", "es", "ur", "other"};
}

int main(int argc, char** argv) {
    CLI::App app{"Steppe: sword and bow on the steppe"};
    // The subcommand is optional, and at most one may be given; without one the game itself runs.
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", STEPPE_VERSION);

    HeadlessOptions options;
    options.contentDir = STEPPE_DEFAULT_CONTENT;
    bool headless = false;
    std::string until;
    // Kept apart from options.contentDir, which already holds the default, so that a replay can be
    // told whether --content was given: it stays empty if not.
    std::string content;
    app.add_flag("--headless", headless, "Run without a window, at a fixed frame time");
    app.add_option("--scene", options.scene, "Scene name or file to start with");
    app.add_option("--fps", options.fps, "Frames per second of the fixed frame time");
    auto* frames = app.add_option("--frames", options.frames, "Stop after N frames");
    // CLI11 refuses a command line that has both --seconds and --frames.
    app.add_option("--seconds", options.seconds, "Stop after S seconds of unscaled time")->excludes(frames);
    app.add_option("--until", until,
                   "Stop once the scene is won or lost, or after the first trace line KIND:NAME");
    app.add_option("--input", options.input, "Input script (JSON list of steps)");
    app.add_flag("--autoplay", options.autoplay, "The bot plays: the campaign from the splash, or the level");
    app.add_option("--trace", options.trace, "Write the trace (JSON lines) to this file");
    app.add_option("--data-dir", options.dataDir, "Folder of the stores");
    app.add_option("--language", options.language, "Device language")->check(CLI::IsMember(kLanguages));
    app.add_option("--memory", options.memoryMb, "Device memory in MB")->check(CLI::PositiveNumber);
    app.add_flag("--offline", options.offline, "Start with no network");
    app.add_option("--seed", options.seed, "Seed of the random generator");
    app.add_option("--scenes", options.sceneDirs, "Folder searched before content/scenes for scene names");
    app.add_option("--content", content, "Content folder");
    // The file name may be left out, so an empty profileFile does not mean that no profile was
    // asked for. The option's pointer is kept to count its uses after parsing.
    auto* profile =
        app.add_option("--profile", options.profileFile,
                       "Report each frame phase's and behaviour class's cost at the end (JSON in FILE)")
            ->expected(0, 1);
    app.add_option("--width", options.width, "Screen width in pixels")->check(CLI::PositiveNumber);
    app.add_option("--height", options.height, "Screen height in pixels")->check(CLI::PositiveNumber);
    app.add_option("--record", options.record, "Record the session into this folder");
    app.add_option("--memory-log", options.memoryLog,
                   "After each frame a scene activated in, write the engine's counts and resident size");
    std::filesystem::path replay;
    app.add_option("--replay", replay,
                   "Play a recorded session again (headless, with --trace and --content only)");

    // The window's own options.
    WindowedOptions window;
    app.add_option("--screenshot", window.screenshot,
                   "Write the frame after --frames N (default 1) to a PNG and stop");
    app.add_flag("--no-record", window.noRecord, "Do not record the session");
    app.add_flag("--show-fps", window.showFps, "Show the frame rate from the start (F3 toggles it)");
    app.add_option("--sdl-events", window.sdlEvents, "Test only: raw SDL events pushed at given frames");
    app.add_flag("--watch", window.watch, "Load the scene again whenever its file is saved");

    auto* validate = app.add_subcommand("validate", "Check scene and template files without running them");
    std::vector<std::filesystem::path> files;
    validate->add_option("files", files, "Files to check")->required();
    // The subcommand has a --scenes of its own, separate from the one before the subcommand's
    // name; the two lists are joined before validation.
    std::vector<std::filesystem::path> validateSceneDirs;
    validate->add_option("--scenes", validateSceneDirs,
                         "Folder searched before content/scenes for scene names");

    auto* types = app.add_subcommand("types", "List the component types, or one type's fields and methods");
    std::string typeName;
    types->add_option("type", typeName, "A component type");

    auto* store = app.add_subcommand("store", "Read and write a data folder's stores");
    std::vector<std::string> storeArgs;
    // Separate from options.dataDir and required, so a store command never falls back on the
    // player's own data folder.
    std::filesystem::path storeDir;
    store->add_option("--data-dir", storeDir, "Folder of the stores")->required();
    store->add_option("args", storeArgs, "list | get STORE KEY | set STORE KEY VALUE | delete STORE KEY");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for --help and --version. exit() prints the fitting text and returns 0
        // for those two; its various codes for real errors all become 2, the code used for a
        // refused option throughout this function.
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    // This has to come before the defaults are filled in below, because Replay::run is given the
    // content folder just as it was typed, empty if it was not.
    if (!replay.empty()) {
        // A replay's options are the session's own; anything else would make it another run.
        for (const CLI::Option* option : app.get_options()) {
            const std::string name = option->get_name();
            // count() tells whether an option was on the command line, so one typed with its
            // default value is refused too. A new option on the main command is refused here as
            // well, unless its name is added to this list.
            if (option->count() > 0 && name != "--headless" && name != "--replay" && name != "--trace" &&
                name != "--content") {
                std::cerr << "error: " << name
                          << " cannot go with --replay: the recording holds the run's options\n";
                return 2;
            }
        }
        if (!headless) {
            std::cerr << "error: --replay runs headless: steppe --headless --replay DIR [--trace T] "
                         "[--content DIR]\n";
            return 2;
        }
        return Replay::run(replay, options.trace, content);
    }
    if (!headless && !options.memoryLog.empty()) {
        std::cerr << "error: --memory-log is a headless run's\n";
        return 2;
    }
    if (headless && window.noRecord) {
        std::cerr << "error: --no-record is the window's; a headless run records only with --record DIR\n";
        return 2;
    }
    if (headless && window.watch) {
        std::cerr << "error: --watch is the window's: it loads the scene again as you edit it\n";
        return 2;
    }
    if (window.watch && !options.record.empty()) {
        std::cerr << "error: --watch cannot go with --record: a replay could not know of the edits\n";
        return 2;
    }
    if (headless && window.showFps) {
        std::cerr << "error: --show-fps is the window's; a headless run draws nothing\n";
        return 2;
    }
    // Must precede the subcommands, as validate reads options.contentDir too.
    if (!content.empty()) options.contentDir = content;
    options.profile = profile->count() > 0;
    // Only the window plays on the player's own saves; a headless run without a folder keeps them in memory.
    if (options.dataDir.empty() && !headless) options.dataDir = DataFolder::defaultPath();
    // These two words stand alone and leave untilName as it was; every other value needs a colon.
    if (until == "won" || until == "lost") {
        options.untilKind = until;
    } else if (!until.empty()) {
        auto colon = until.find(':');
        // Both sides of the colon must hold something: "analytics", ":Level1Completed" and
        // "analytics:" are all refused.
        if (colon == std::string::npos || colon == 0 || colon + 1 == until.size()) {
            std::cerr << "error: --until is won, lost or KIND:NAME, such as analytics:Level1Completed\n";
            return 2;
        }
        // The first colon splits the text, so a name may contain more of them: "a:b:c" gives kind
        // "a" and name "b:c".
        options.untilKind = until.substr(0, colon);
        options.untilName = until.substr(colon + 1);
    }

    if (*validate) {
        // Folders given before the subcommand's name are added after the subcommand's own.
        for (auto& dir : options.sceneDirs)
            validateSceneDirs.push_back(dir);
        return SceneValidator::run(files, options.contentDir, validateSceneDirs, std::cout, std::cerr);
    }
    if (*types) return TypeReference::run(typeName, std::cout, std::cerr);
    if (*store) {
        std::error_code ec;
        // The overload with an error code does not throw, so a path that cannot be examined ends
        // in the same message as one that is not a folder.
        if (!std::filesystem::is_directory(storeDir, ec)) {
            std::cerr << "error: no data folder " << storeDir << '\n';
            return 2;
        }
        return runStoreCommand(storeDir, storeArgs, std::cout, std::cerr);
    }
    if (!headless) return WindowedRunner::run(options, window);
    return HeadlessRunner::run(options);
}
