/*
 * Plays one scene from startup to summary at a fixed time step and turns how it went into an exit
 * code. Setup runs in order: options, world, trace, memory log, script, scene build, stores,
 * recorder. A failure there returns 2 at once, with no summary. The loop then steps the world and
 * after each step asks the trace, the memory log, the script, the awaited event, the device and
 * the scene manager whether to stop. The closing writes come last and can still change the code.
 */
#include "app/HeadlessRunner.h"

#include "app/Autoplay.h"
#include "app/GameSetup.h"
#include "app/InputScript.h"
#include "app/MemoryLog.h"
#include "app/Recorder.h"
#include "core/LevelOutcome.h"
#include "platform/device/Device.h"
#include "platform/engine/Profiler.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"

#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace steppe {

namespace {
// With no file the table goes to stdout and counts as written. A stream that failed to open is not
// good() either, so the one test after writing also covers a path that cannot be opened.
bool writeProfile(const Profiler& profiler, const std::filesystem::path& file) {
    if (file.empty()) {
        profiler.writeTable(std::cout);
        return true;
    }
    std::ofstream out(file, std::ios::out | std::ios::trunc);
    out << profiler.report().dump(2) << '\n';
    if (out.good()) return true;
    std::cerr << "error: cannot write the profile " << file << '\n';
    return false;
}

// Seconds as people write them: 10, 20.57.
std::string shortNumber(double value) {
    // Two fixed decimals, then the trailing zeros go, then a bare dot: 20.50 becomes 20.5, and
    // 10.00 becomes "10." and then 10. The dot stops the trimming, so the zero of 10 itself stays.
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << value;
    std::string shown = text.str();
    shown.erase(shown.find_last_not_of('0') + 1);
    if (shown.back() == '.') shown.pop_back();
    return shown;
}
} // namespace

int HeadlessRunner::run(const HeadlessOptions& options) {
    if (auto error = GameSetup::checkOptions(options)) {
        std::cerr << "error: " << *error << '\n';
        return 2;
    }
    World world(GameSetup::worldOptions(options, true));
    // Set before the recorder starts, because the recorder copies this size into its session.
    world.service<Screen>().resize(options.width, options.height);
    if (!GameSetup::openTrace(world, options)) return 2;
    MemoryLog memoryLog;
    // Opened before startScene, so its trace listener is in place when the first scene activates.
    if (!options.memoryLog.empty() && !memoryLog.open(world, options.memoryLog)) {
        std::cerr << "error: cannot write the memory log " << options.memoryLog << '\n';
        return 2;
    }

    InputScript script;
    if (!options.input.empty()) {
        try {
            script = InputScript::load(options.input);
        } catch (const ScriptError& e) {
            std::cerr << "error: " << e.what() << '\n';
            return 2;
        }
    }
    auto& scripted = world.service<ScriptedInput>();
    scripted.setScript(std::move(script));
    std::optional<BuiltScene> firstScene = GameSetup::buildStartScene(world, options);
    if (!firstScene) return 2;
    if (auto error = GameSetup::prepare(world, options)) {
        std::cerr << "error: " << *error << '\n';
        return 2;
    }

    Recorder* recorder = nullptr;
    if (!options.record.empty()) {
        recorder = &world.service<Recorder>();
        if (auto error = recorder->start(options.record, options)) {
            std::cerr << "error: " << *error << '\n';
            return 2;
        }
        scripted.setAsPlayer(true);
    }

    bool untilReached = false;
    // A kind with no name is read from LevelOutcome each frame; a kind with a name is looked for
    // in the trace lines. Only one of the two is set up.
    const bool untilOutcome = options.untilName.empty() && !options.untilKind.empty();
    // Made before the first scene, so the completion steps find it to tell.
    LevelOutcome* outcome = untilOutcome ? &world.service<LevelOutcome>() : nullptr;
    if (!untilOutcome && !options.untilKind.empty()) {
        world.trace().addListener([&](const Trace::Line& line) {
            if (line["kind"] != options.untilKind) return;
            for (const char* key : {"name", "object", "key", "clip", "state", "text", "url"})
                if (line.contains(key) && line[key].is_string() && line[key] == options.untilName)
                    untilReached = true;
        });
    }

    // Made before the first scene, so it sees that scene load.
    if (options.autoplay) world.service<Autoplay>().setReport(std::cout);

    GameSetup::startScene(world, *firstScene);

    Profiler profiler;
    if (options.profile) world.setProfiler(&profiler);

    const double dt = 1.0 / options.fps;
    // Without a limit a run stops after ten minutes of play, so a scripted run never hangs a test.
    std::optional<double> seconds = options.seconds;
    // The ten minutes are for a run that waits for something; one that waits for nothing stops
    // after 10 s. This also means that frames is set whenever seconds is still empty below, where
    // 120 frames at 60 per second give an end of 2 s.
    if (!seconds && !options.frames) seconds = options.untilKind.empty() ? 10.0 : 600.0;
    const double runEnds = seconds ? *seconds : *options.frames * dt;
    if (auto late = scripted.stepsAfter(runEnds))
        std::cerr << "warning: " << options.input.string() << ": " << late
                  << " step(s) timed after the run ends at " << runEnds << " s\n";
    const std::string until = untilOutcome ? options.untilKind : options.untilKind + ":" + options.untilName;
    const LevelOutcome::State awaited =
        options.untilKind == "lost" ? LevelOutcome::State::Lost : LevelOutcome::State::Won;
    int exitCode = 0;
    std::string ending;
    while (true) {
        if (options.frames && world.time().frameCount >= *options.frames) {
            ending = "the frame limit (" + std::to_string(*options.frames) + " frames)";
            break;
        }
        // Many added steps of 1/60 can land a hair under the limit; the 1e-9 keeps that from
        // costing one more frame.
        if (seconds && world.time().unscaledTime >= *seconds - 1e-9) {
            ending = "the time limit (" + shortNumber(*seconds) + " s)";
            break;
        }
        // Both limits are tested before the step, so a limit of 0 frames plays none. The failure
        // checks come before the awaited event, so a frame that meets it but loses its trace still
        // ends with code 4.
        world.step(dt);
        memoryLog.frameDone();
        // A run whose record is cut short proves nothing: it ends here, saying why.
        if (const auto& failure = world.trace().failure()) {
            std::cerr << "error: cannot write the trace " << options.trace << " (" << *failure << ")\n";
            ending = "a trace that could not be written";
            exitCode = 4;
            break;
        }
        if (memoryLog.failed()) {
            std::cerr << "error: cannot write the memory log " << options.memoryLog << '\n';
            ending = "a memory log that could not be written";
            exitCode = 4;
            break;
        }
        if (scripted.failure()) {
            world.log().error(options.input.string() + ": " + *scripted.failure());
            // The error line above says what failed; the summary only points to it.
            ending = "an input failure (step " + std::to_string(scripted.failedStep()) + ")";
            exitCode = 3;
            break;
        }
        if (outcome && outcome->state() == awaited) untilReached = true;
        // The line asked for ends the run at its frame, whatever that frame went on to ask.
        if (untilReached) {
            ending = until;
            break;
        }
        // The code stays 0 here; a run still waiting for its --until gets 1 after the loop.
        if (world.service<Device>().quitRequested()) {
            ending = "the quit button";
            break;
        }
        // Ends after the frame's commit, so every write of the frames played is on disk.
        if (world.scenes().refusedLoads() > 0) {
            ending = "a refused scene";
            exitCode = 2;
            break;
        }
    }
    // Only a run with no other failure gets code 1, so codes 2 to 4 from the loop are kept.
    if (exitCode == 0 && !options.untilKind.empty() && !untilReached) {
        std::cerr << "error: --until " << until << " was not met before " << ending << '\n';
        exitCode = 1;
    }
    // The profiler was declared after the world and is destroyed before it, so the world must let
    // go of the pointer.
    world.setProfiler(nullptr);
    // finish stands first in the test so that it runs even after a failure; its own code replaces
    // only a 0.
    if (!GameSetup::finish(world) && exitCode == 0) exitCode = 4;
    if (recorder) recorder->finish();
    world.trace().flush();
    // The flush can bring out a write failure the loop did not see. It overrides codes 0 to 3;
    // with 4 already set no further error line is printed.
    if (const auto& failure = world.trace().failure(); failure && exitCode != 4) {
        std::cerr << "error: cannot write the trace " << options.trace << " (" << *failure << ")\n";
        exitCode = 4;
    }
    std::cout << "summary: scene " << world.scenes().activeSceneName() << ", " << world.time().frameCount
              << " frames, " << shortNumber(world.time().time) << " s game time, ended by " << ending << '\n';
    if (options.profile && !writeProfile(profiler, options.profileFile) && exitCode == 0) exitCode = 2;
    return exitCode;
}

} // namespace steppe
