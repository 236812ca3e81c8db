#pragma once

#include "platform/engine/Reflection.h"
#include "tools/levelgen/Fragment.h"
#include "tools/levelgen/LevelTable.h"

#include <functional>
#include <string>
#include <vector>

namespace steppe::levelgen {

// A mission step by its key in the missions table; `count` fills its {n}.
struct StoryStep {
    std::string key;
    int count = 0;
};

// What the story blocks take from the generator: a part by name, and a key's six texts (Turkish, English,
// Russian, Spanish, Arabic, Urdu).
struct StoryContent {
    std::function<const Fragment&(const std::string&)> part;
    std::function<Json(const std::string&)> strings;
};

// The steps an exit level's mission opens with: leading the hostages through their gate, the trustee's
// errand or the race against the thief, else plainly the exit.
std::vector<StoryStep> exitSteps(const LevelRow& row);

// The row's story in a built level: hostages and the gate "RehineKapisi" that opens the exit, the trustee
// whose item opens it, the horse the hero rides from the start on a wide plain, the thief's lane beside
// the hero's road.
void addStory(Json& document, const LevelRow& row, const StoryContent& content);

} // namespace steppe::levelgen
