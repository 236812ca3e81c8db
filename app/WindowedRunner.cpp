#include "app/WindowedRunner.h"

#include "app/Autoplay.h"
#include "app/GameSetup.h"
#include "app/InputScript.h"
#include "app/Recorder.h"
#include "app/SceneWatch.h"
#include "platform/device/Device.h"
#include "platform/device/SystemLinkOpener.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/localization/Localization.h"
#include "platform/localization/StringTable.h"
#include "platform/storage/StoreService.h"
#include "render/FrameRate.h"
#include "render/Renderer.h"
#include "render/SdlEventScript.h"
#include "render/SoundMixer.h"
#include "render/Window.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <thread>

namespace steppe {

namespace {

// The failed-save notice in the player's language, from the HUD's string table.
std::string savingNotice(World& world, const std::filesystem::path& contentDir) {
    try {
        const StringTable table = StringTable::read(contentDir / "localization" / "hud.json");
        if (const LocalizedString* notice = table.find("SaveFailing"))
            return world.service<Localization>().text(*notice);
    } catch (const SceneError&) {
        // A broken table is refused where scenes read it; the notice still says something.
    }
    return "Your progress could not be saved; the game keeps trying.";
}

// A display frame late by more than this many steps drops the rest rather than racing to catch up.
constexpr int64_t kMostStepsPerDisplayFrame = 5;

} // namespace

int WindowedRunner::run(const HeadlessOptions& options, const WindowedOptions& windowOptions) {
    if (auto error = GameSetup::checkOptions(options)) {
        std::cerr << "error: " << *error << '\n';
        return 2;
    }
    const bool screenshot = !windowOptions.screenshot.empty();
    std::unique_ptr<SdlEventScript> events;
    if (!windowOptions.sdlEvents.empty()) {
        try {
            events = std::make_unique<SdlEventScript>(windowOptions.sdlEvents);
        } catch (const std::exception& e) {
            std::cerr << "error: " << e.what() << '\n';
            return 2;
        }
    }

    std::optional<Window> window;
    try {
        WindowConfig config;
        config.width = options.width;
        config.height = options.height;
        config.vsync = !screenshot;
        window.emplace(config);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n';
        return 2;
    }

    SystemLinkOpener linkOpener; // outlives the world that calls it
    // Loads finish as headless ones do, so a scene activates in the same frame on every machine.
    World world(GameSetup::worldOptions(options, true));
    if (!GameSetup::openTrace(world, options)) return 2;
    Renderer& renderer = world.service<Renderer>();
    try {
        renderer.attach(window->width(), window->height());
        renderer.frameRate().show(windowOptions.showFps);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n';
        return 2;
    }
    world.service<SoundMixer>();
    std::optional<BuiltScene> firstScene = GameSetup::buildStartScene(world, options);
    if (!firstScene) return 2;
    if (auto error = GameSetup::prepare(world, options)) {
        std::cerr << "error: " << *error << '\n';
        return 2;
    }
    // Only the window opens pages; headless runs trace the link and open nothing.
    world.service<Device>().setOpener([&linkOpener](const std::string& url) { return linkOpener.open(url); });
    // A player watching the bot play; the window's own input still reaches the game beside it.
    if (options.autoplay) world.service<Autoplay>().setReport(std::cout);
    Recorder* recorder = nullptr;
    if (!options.record.empty() || (!windowOptions.noRecord && !windowOptions.watch)) {
        const bool asked = !options.record.empty();
        const std::filesystem::path folder = asked ? options.record : Recorder::newFolder(options.dataDir);
        recorder = &world.service<Recorder>();
        if (auto error = recorder->start(folder, options)) {
            std::cerr << "error: " << *error << '\n';
            if (asked) return 2;
            // A session that cannot be recorded is still played.
            recorder = nullptr;
        } else {
            // The bot's presses, made as a player's, so a watched bot's session replays too.
            world.service<ScriptedInput>().setAsPlayer(true);
        }
    }
    GameSetup::startScene(world, *firstScene);
    std::optional<SceneWatch> watch;
    if (windowOptions.watch) watch.emplace(world, options.scene);

    const int screenshotFrame = std::max(1, options.frames.value_or(1));
    const double dt = 1.0 / options.fps;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto stepTime = std::chrono::duration<double>(dt);
    // Steps the wall clock has asked for so far, taken or dropped.
    int64_t stepsAsked = 0;
    int exitCode = 0;
    bool ended = false;
    Stores& stores = world.service<StoreService>().stores();
    bool toldOfFailedSave = false;
    while (!ended) {
        int64_t steps = 1;
        if (!screenshot) {
            const auto wanted = static_cast<int64_t>((Clock::now() - start) / stepTime);
            if (wanted <= stepsAsked) {
                std::this_thread::sleep_until(
                    start + std::chrono::duration_cast<Clock::duration>(stepTime * double(stepsAsked + 1)));
                continue;
            }
            steps = std::min(wanted - stepsAsked, kMostStepsPerDisplayFrame);
            stepsAsked = wanted;
        }
        // A test's events go in before the display frame whose first step is their frame.
        if (events) events->pushDue(world.time().frameCount + 1, *window);
        if (!window->pumpEvents(world)) break;
        // The frame's new input goes to its first step; the others see it held.
        for (int64_t i = 0; i < steps && !ended; ++i) {
            world.step(dt);
            world.trace().flush();
            if (i == 0) window->motionTaken();
            // The player hears of it once, the first time a save fails; the game keeps trying every frame.
            if (!toldOfFailedSave && stores.failing()) {
                toldOfFailedSave = true;
                renderer.notice(savingNotice(world, options.contentDir));
            }
            if (toldOfFailedSave && !stores.failing()) renderer.notice("");
            if (screenshot) continue;
            if (options.frames && world.time().frameCount >= *options.frames) ended = true;
            if (world.service<Device>().quitRequested()) ended = true;
            if (options.seconds && world.time().unscaledTime >= *options.seconds - 1e-9) ended = true;
        }
        // Only a load tried anew changes the notice, so the save's own notice is not cleared every frame.
        if (watch && watch->poll()) renderer.notice(watch->notice());
        world.draw();
        if (screenshot && world.time().frameCount >= screenshotFrame) {
            if (!window->writePng(windowOptions.screenshot)) {
                std::cerr << "error: cannot write " << windowOptions.screenshot << '\n';
                exitCode = 2;
            }
            break;
        }
        window->swap();
    }
    if (!GameSetup::finish(world) && exitCode == 0) exitCode = 4;
    if (recorder) recorder->finish();
    world.trace().flush();
    if (world.trace().failure() && exitCode == 0) {
        std::cerr << "error: cannot write the trace " << options.trace << " (" << *world.trace().failure()
                  << ")\n";
        exitCode = 4;
    }
    return exitCode;
}

} // namespace steppe
