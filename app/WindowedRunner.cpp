#include "app/WindowedRunner.h"

#include "app/Autoplay.h"
#include "app/GameSetup.h"
#include "platform/device/Device.h"
#include "platform/device/SystemLinkOpener.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "render/Renderer.h"
#include "render/SoundMixer.h"
#include "render/Window.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>

namespace steppe {

int WindowedRunner::run(const HeadlessOptions& options, const WindowedOptions& windowOptions) {
    if (auto error = GameSetup::checkOptions(options)) {
        std::cerr << "error: " << *error << '\n';
        return 2;
    }
    const bool screenshot = !windowOptions.screenshot.empty();
    // A screenshot is of a reproducible frame; play loads in the background.
    const WorldOptions worldOptions = GameSetup::worldOptions(options, screenshot);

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
    World world(worldOptions);
    if (!GameSetup::openTrace(world, options)) return 2;
    Renderer& renderer = world.service<Renderer>();
    try {
        renderer.attach(window->width(), window->height());
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n';
        return 2;
    }
    world.service<SoundMixer>();
    if (auto error = GameSetup::prepare(world, options)) {
        std::cerr << "error: " << *error << '\n';
        return 2;
    }
    // Only the window opens pages; headless runs trace the link and open nothing.
    world.service<Device>().setOpener([&linkOpener](const std::string& url) { return linkOpener.open(url); });
    // A player watching the bot play; the window's own input still reaches the game beside it.
    if (options.autoplay) world.service<Autoplay>().setReport(std::cout);
    if (!GameSetup::startScene(world, options)) return 2;

    const int screenshotFrame = std::max(1, options.frames.value_or(1));
    const double fixedDt = 1.0 / options.fps;
    // The real clock only paces the frames of play; the world's time is still what step() is given.
    auto last = std::chrono::steady_clock::now();
    int exitCode = 0;
    while (window->pumpEvents(world)) {
        double dt = fixedDt;
        if (!screenshot) {
            auto now = std::chrono::steady_clock::now();
            // A stall (a dragged window, a breakpoint) counts as one slow frame, not a leap in time.
            dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, 0.1);
            last = now;
        }
        world.step(dt);
        if (screenshot && world.time().frameCount >= screenshotFrame) {
            if (!window->writePng(windowOptions.screenshot)) {
                std::cerr << "error: cannot write " << windowOptions.screenshot << '\n';
                exitCode = 2;
            }
            break;
        }
        window->swap();
        if (!screenshot && options.frames && world.time().frameCount >= *options.frames) break;
        if (!screenshot && options.seconds && world.time().unscaledTime >= *options.seconds - 1e-9) break;
    }
    GameSetup::finish(world);
    world.trace().flush();
    return exitCode;
}

} // namespace steppe
