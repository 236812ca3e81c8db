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
#include "render/FrameLoop.h"
#include "render/FrameRate.h"
#include "render/Renderer.h"
#include "render/SdlEventScript.h"
#include "render/SoundMixer.h"
#include "render/Window.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>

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
using Clock = std::chrono::steady_clock;

// Everything a windowed session holds, on the heap: in the browser the display frames run after run() has
// given up its stack.
struct Session {
    Session(const HeadlessOptions& o, const WindowedOptions& w) : options(o), windowOptions(w) {}
    const HeadlessOptions options;
    const WindowedOptions windowOptions;
    std::unique_ptr<SdlEventScript> events;
    std::optional<Window> window;
    SystemLinkOpener linkOpener; // outlives the world that calls it
    std::optional<World> world;
    std::optional<SceneWatch> watch;
    Recorder* recorder = nullptr;
    int exitCode = 0;
    bool toldOfFailedSave = false;
};
} // namespace

int WindowedRunner::run(const HeadlessOptions& startOptions, const WindowedOptions& startWindowOptions) {
    if (auto error = GameSetup::checkOptions(startOptions)) {
        std::cerr << "error: " << *error << '\n';
        return 2;
    }
    auto session = std::make_shared<Session>(startOptions, startWindowOptions);
    const HeadlessOptions& options = session->options;
    const WindowedOptions& windowOptions = session->windowOptions;
    const bool screenshot = !windowOptions.screenshot.empty();
    if (!windowOptions.sdlEvents.empty()) {
        try {
            session->events = std::make_unique<SdlEventScript>(windowOptions.sdlEvents);
        } catch (const std::exception& e) {
            std::cerr << "error: " << e.what() << '\n';
            return 2;
        }
    }

    try {
        WindowConfig config;
        config.width = options.width;
        config.height = options.height;
        config.vsync = !screenshot;
        session->window.emplace(config);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n';
        return 2;
    }
    Window& window = *session->window;

    // Loads finish as headless ones do, so a scene activates in the same frame on every machine.
    World& world = session->world.emplace(GameSetup::worldOptions(options, true));
    if (!GameSetup::openTrace(world, options)) return 2;
    Renderer& renderer = world.service<Renderer>();
    try {
        renderer.attach(window.width(), window.height());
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
    SystemLinkOpener& linkOpener = session->linkOpener;
    world.service<Device>().setOpener([&linkOpener](const std::string& url) { return linkOpener.open(url); });
    // A player watching the bot play; the window's own input still reaches the game beside it.
    if (options.autoplay) world.service<Autoplay>().setReport(std::cout);
    if (!options.record.empty() || (!windowOptions.noRecord && !windowOptions.watch)) {
        const bool asked = !options.record.empty();
        const std::filesystem::path folder = asked ? options.record : Recorder::newFolder(options.dataDir);
        session->recorder = &world.service<Recorder>();
        if (auto error = session->recorder->start(folder, options)) {
            std::cerr << "error: " << *error << '\n';
            if (asked) return 2;
            // A session that cannot be recorded is still played.
            session->recorder = nullptr;
        } else {
            // The bot's presses, made as a player's, so a watched bot's session replays too.
            world.service<ScriptedInput>().setAsPlayer(true);
        }
    }
    GameSetup::startScene(world, *firstScene);
    if (windowOptions.watch) session->watch.emplace(world, options.scene);

    // One display frame: false once the session is over. It reads the session only through `s`.
    auto displayFrame = [s = session, screenshot, screenshotFrame = std::max(1, options.frames.value_or(1)),
                         dt = 1.0 / options.fps, start = Clock::now(), stepsAsked = int64_t(0),
                         ended = false]() mutable -> bool {
        World& world = *s->world;
        Window& window = *s->window;
        Renderer& renderer = world.service<Renderer>();
        Stores& stores = world.service<StoreService>().stores();
        const HeadlessOptions& options = s->options;
        const auto stepTime = std::chrono::duration<double>(dt);
        int64_t steps = 1;
        if (!screenshot) {
            const auto wanted = static_cast<int64_t>((Clock::now() - start) / stepTime);
            if (wanted <= stepsAsked) {
                FrameLoop::waitUntil(
                    start + std::chrono::duration_cast<Clock::duration>(stepTime * double(stepsAsked + 1)));
                return true;
            }
            steps = std::min(wanted - stepsAsked, kMostStepsPerDisplayFrame);
            stepsAsked = wanted;
        }
        // A test's events go in before the display frame whose first step is their frame.
        if (s->events) s->events->pushDue(world.time().frameCount + 1, window);
        if (!window.pumpEvents(world)) return false;
        // The frame's new input goes to its first step; the others see it held.
        for (int64_t i = 0; i < steps && !ended; ++i) {
            world.step(dt);
            world.trace().flush();
            if (i == 0) window.motionTaken();
            // The player hears of it once, the first time a save fails; the game keeps trying every frame.
            if (!s->toldOfFailedSave && stores.failing()) {
                s->toldOfFailedSave = true;
                renderer.notice(savingNotice(world, options.contentDir));
            }
            if (s->toldOfFailedSave && !stores.failing()) renderer.notice("");
            if (screenshot) continue;
            if (options.frames && world.time().frameCount >= *options.frames) ended = true;
            if (world.service<Device>().quitRequested()) ended = true;
            if (options.seconds && world.time().unscaledTime >= *options.seconds - 1e-9) ended = true;
        }
        // Only a load tried anew changes the notice, so the save's own notice is not cleared every frame.
        if (s->watch && s->watch->poll()) renderer.notice(s->watch->notice());
        world.draw();
        if (screenshot && world.time().frameCount >= screenshotFrame) {
            if (!window.writePng(s->windowOptions.screenshot)) {
                std::cerr << "error: cannot write " << s->windowOptions.screenshot << '\n';
                s->exitCode = 2;
            }
            return false;
        }
        window.swap();
        return !ended;
    };
    auto end = [s = session]() -> int {
        World& world = *s->world;
        s->watch.reset();
        if (!GameSetup::finish(world) && s->exitCode == 0) s->exitCode = 4;
        if (s->recorder) s->recorder->finish();
        world.trace().flush();
        if (world.trace().failure() && s->exitCode == 0) {
            std::cerr << "error: cannot write the trace " << s->options.trace << " ("
                      << *world.trace().failure() << ")\n";
            s->exitCode = 4;
        }
        return s->exitCode;
    };
    session.reset();
    return FrameLoop::run(std::move(displayFrame), std::move(end));
}

} // namespace steppe
