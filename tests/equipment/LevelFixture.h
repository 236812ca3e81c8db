#pragma once

#include "combat/CanBari.h"
#include "combat/Figher.h"
#include "combat/ThirdPersonController.h"
#include "equipment/Silah.h"
#include "flow/Mission.h"
#include "platform/engine/JsonFile.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace steppe::testing {

constexpr double kFrame = 1.0 / 60;
inline const std::string kSource = STEPPE_SOURCE_DIR;

// One run of the game over the fixture scenes, stepped at 1/60 s, keeping its trace lines.
class Game {
public:
    Game()
        : world([] {
              WorldOptions o;
              o.sceneDirs = {kSource + "/tests/fixtures/scenes"};
              return o;
          }()) {
        // The shared flags outlive scenes by design; each test starts from a fresh run's values.
        ThirdPersonController::attack = false;
        Figher::Mounted = false;
        Figher::dying = false;
        CanBari::experience = 0;
        Silah::Mount = false;
        Silah::Swimmming = false;
        Mission::Acik2 = false;
        world.trace().addListener([this](const Trace::Line& line) { traced.push_back(line); });
    }

    PlainStore& plain() { return world.service<StoreService>().plain(); }
    GuardedStore& guarded() { return world.service<StoreService>().guarded(); }

    // Opens a fixture scene and runs its first frame.
    void open(const std::string& scene) {
        world.scenes().loadNow(scene);
        frames(1);
    }
    // The same, with the fixture changed first.
    void open(const std::string& scene, const std::function<void(Json&)>& change) {
        Json document = JsonFile::read(kSource + "/tests/fixtures/scenes/" + scene + ".json");
        change(document);
        world.scenes().loadDocument(document, scene + ".json");
        frames(1);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            world.step(kFrame);
    }
    // Whole frames up to at least `seconds` of unscaled time from now.
    void seconds(double seconds) {
        double end = world.time().unscaledTime + seconds - 1e-9;
        while (world.time().unscaledTime < end)
            world.step(kFrame);
    }

    // Any object of that name, active or not; null once it is gone.
    GameObject* object(const std::string& name) const {
        for (GameObject* o : world.objects())
            if (o->name() == name) return o;
        return nullptr;
    }
    bool shown(const std::string& name) const {
        GameObject* o = object(name);
        return o && o->activeSelf();
    }
    template <class T>
    T& component(const std::string& name) {
        GameObject* o = object(name);
        T* c = o ? o->getComponent<T>() : nullptr;
        if (!c) throw std::runtime_error("no such component on " + name);
        return *c;
    }
    // A player's press: ignored while the button is inactive or not interactable.
    void press(const std::string& name) {
        component<Button>(name).press();
        frames(1);
    }

    // The inventory panel opened and one of its two modes pressed, "KilicModu" or "YayModu".
    void chooseMode(const std::string& mode) {
        press("EnvanterButton");
        press(mode);
    }

    std::vector<Json> lines(const std::string& kind) const {
        std::vector<Json> found;
        for (const Json& line : traced)
            if (line["kind"] == kind) found.push_back(line);
        return found;
    }
    // "add 23 0 50", "equip 29 1", "unequip 20 0": the item manager's lines in order.
    std::vector<std::string> itemLines() const {
        std::vector<std::string> found;
        for (const Json& line : lines("item")) {
            std::string op = line["op"];
            std::string text = op + " " + line["id"].dump() + " " + line["area"].dump();
            if (op == "add") text += " " + line["amount"].dump();
            found.push_back(text);
        }
        return found;
    }
    std::vector<std::string> destroyed() const {
        std::vector<std::string> found;
        for (const Json& line : lines("destroy"))
            found.push_back(line["object"]);
        return found;
    }

    World world;
    std::vector<Json> traced;
};

} // namespace steppe::testing
