/*
 * Builds a World over the game's content with a chosen device language, memory size and data
 * directory, and gives tests short ways to its store, objects and texts. A test calls load, or
 * loads a document and steps, before it looks up objects. Trace lines gather from construction on
 * until the test clears them, and plainSets and ofKind both filter that one list. Lookups that
 * fail throw, so a test stops there instead of using a null pointer.
 */
#pragma once

#include "platform/device/Device.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/localization/Localization.h"
#include "platform/storage/StoreService.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace steppe::testing {

// Tests count time in these steps: 60 frames make one second.
constexpr double kFrame = 1.0 / 60;

// A world over the game's content and the test fixtures' scenes, that keeps the trace lines a test asks for.
class OptionsScene {
public:
    explicit OptionsScene(SystemLanguage device = SystemLanguage::English, std::filesystem::path dataDir = {},
                          int memoryMb = Device::kDefaultMemoryMb) {
        WorldOptions options;
        options.contentDir = STEPPE_SOURCE_DIR "/content";
        options.sceneDirs = {STEPPE_SOURCE_DIR "/tests/fixtures/scenes"};
        options.dataDir = std::move(dataDir);
        world = std::make_unique<World>(options);
        // The listener holds this object's address, so an OptionsScene must stay where it was
        // built; a moved one would leave the listener writing to the old place.
        world->trace().addListener([this](const Trace::Line& line) { lines.push_back(line); });
        // The device is configured here, before a scene is loaded, because start code reads the
        // language and the memory size in its first frame.
        world->service<Device>().setSystemLanguage(device);
        world->service<Device>().setMemoryMb(memoryMb);
    }

    // Loads a scene and runs its first frame (every Start).
    void load(const std::string& scene = "Options") {
        world->scenes().loadNow(scene);
        step();
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world->step(kFrame);
    }
    PlainStore& plain() { return world->service<StoreService>().plain(); }
    SystemLanguage package() { return world->service<Localization>().current(); }
    // Returns the first object with the name in the world's order and skips templates, which could
    // otherwise be found in place of the live object.
    GameObject& object(const std::string& name) {
        for (GameObject* o : world->objects())
            if (o->name() == name && !o->isTemplate()) return *o;
        throw std::runtime_error("no object " + name);
    }
    template <class T>
    T& component(const std::string& name) {
        T* c = object(name).getComponent<T>();
        if (!c) throw std::runtime_error(name + " lacks the component");
        return *c;
    }
    const std::string& text(const std::string& name) { return component<Text>(name).text(); }
    // "Turkce=1" for every plain set, in order.
    std::vector<std::string> plainSets() const {
        // Values appear as JSON text, so a float zero reads "Volume=0.0", not "Volume=0". Only
        // writes since the last clearing of lines are included.
        std::vector<std::string> sets;
        for (auto& line : lines)
            if (line["kind"] == "store" && line["store"] == "plain" && line["op"] == "set")
                sets.push_back(std::string(line["key"]) + "=" + line["value"].dump());
        return sets;
    }
    // Returns copies, so the result stays usable after lines is cleared or grows.
    std::vector<Trace::Line> ofKind(const std::string& kind) const {
        std::vector<Trace::Line> found;
        for (auto& line : lines)
            if (line["kind"] == kind) found.push_back(line);
        return found;
    }

    std::unique_ptr<World> world;
    std::vector<Trace::Line> lines;
};

} // namespace steppe::testing
