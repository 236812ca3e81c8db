#include "app/HeadlessRunner.h"

#include "app/GameSetup.h"
#include "app/InputScript.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

#include <iostream>

namespace steppe {

int HeadlessRunner::run(const HeadlessOptions& options) {
    if (auto error = GameSetup::checkOptions(options)) {
        std::cerr << "error: " << *error << '\n';
        return 2;
    }
    World world(GameSetup::worldOptions(options, true));
    if (!GameSetup::openTrace(world, options)) return 2;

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
    if (auto error = GameSetup::prepare(world, options)) {
        std::cerr << "error: " << *error << '\n';
        return 2;
    }

    bool untilReached = false;
    if (!options.untilKind.empty()) {
        world.trace().addListener([&](const Trace::Line& line) {
            if (line["kind"] != options.untilKind) return;
            for (const char* key : {"name", "object", "key", "clip", "state", "text", "url"})
                if (line.contains(key) && line[key].is_string() && line[key] == options.untilName)
                    untilReached = true;
        });
    }

    if (!GameSetup::startScene(world, options)) return 2;

    const double dt = 1.0 / options.fps;
    // Without a limit a run stops after ten minutes of play, so a scripted run never hangs a test.
    std::optional<double> seconds = options.seconds;
    if (!seconds && !options.frames) seconds = options.untilKind.empty() ? 10.0 : 600.0;
    const double runEnds = seconds ? *seconds : *options.frames * dt;
    if (auto late = scripted.stepsAfter(runEnds))
        std::cerr << "warning: " << options.input.string() << ": " << late
                  << " step(s) timed after the run ends at " << runEnds << " s\n";
    int exitCode = 0;
    while (true) {
        if (options.frames && world.time().frameCount >= *options.frames) break;
        if (seconds && world.time().unscaledTime >= *seconds - 1e-9) break;
        world.step(dt);
        if (scripted.failure()) {
            world.log().error(options.input.string() + ": " + *scripted.failure());
            exitCode = 3;
            break;
        }
        if (untilReached) break;
    }
    GameSetup::finish(world);
    world.trace().flush();
    return exitCode;
}

} // namespace steppe
