#pragma once

#include "combat/CanBari.h"
#include "core/MoneyManager.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace steppe::testing {

constexpr double kFrame = 1.0 / 60;

// A level with a money manager, an action bar and a hidden level menu, plus the watcher's own objects.
// Keeps the trace lines that tell a completion: store writes, analytics, time scale and log lines.
class LevelScene {
public:
    explicit LevelScene(Json watcherObjects, const std::string& sceneName = "Level1") {
        world.trace().addListener([this](const Trace::Line& line) {
            std::string kind = line["kind"];
            if (kind == "store" && line["op"] == "set")
                lines.push_back(std::string(line["store"]) + " " + std::string(line["key"]) + "=" +
                                line["value"].dump());
            else if (kind == "analytics")
                lines.push_back("analytics " + std::string(line["name"]));
            else if (kind == "timescale")
                lines.push_back("timescale " + std::to_string(line["value"].get<int>()));
            else if (kind == "log")
                logs.push_back(line["text"]);
        });
        world.service<StoreService>().guarded().setInt("CurrentMoney", 41);
        Json objects = {{{"name", "Money"}, {"components", {{{"type", "MoneyManager"}}}}},
                        {{"name", "Bar"}, {"components", {{{"type", "CanBari"}}}}},
                        {{"id", "menu"}, {"name", "LevelMenu"}, {"active", false}}};
        for (auto& o : watcherObjects)
            objects.push_back(o);
        world.scenes().loadDocument({{"objects", objects}}, sceneName + ".json");
        world.step(kFrame);
        lines.clear();
    }

    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i)
            world.step(kFrame);
    }
    int money() { return world.service<StoreService>().guarded().getInt("CurrentMoney"); }
    bool menuShown() const { return world.find("LevelMenu") != nullptr; }
    bool barPaysToo() const { return world.findObjectOfType<CanBari>()->UseLevelSystem; }

    World world;
    std::vector<std::string> lines;
    std::vector<std::string> logs;
};

// What a completion of "Level1" leaves in the trace, in order.
inline const std::vector<std::string> kLevel1Completed = {
    "timescale 0", "guarded Level2=1", "analytics Level1Completed", "guarded CurrentMoney=42"};

} // namespace steppe::testing
