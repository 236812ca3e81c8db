#include "tools/levelgen/StoryBlocks.h"

#include <algorithm>
#include <array>

namespace steppe::levelgen {

namespace {

constexpr double kAreaLength = 30;
// The exit stands 30 m beyond the last area; the hostages and the trustee wait on the way to it.
constexpr double kStoryBeyond = 10;
// A hostage is led straight through his gate; the exit lies well past it, so he is through before it opens.
constexpr double kGateBeyondHostages = 8;
constexpr double kTrusteeBeyond = 12;
// Mounted, the hero fights on open ground: no walls to catch the horse's turns.
constexpr double kPlainWidth = 120;
constexpr double kPlainLength = 120;
// A mounted hero takes 150 health a second from the enemy, at one strike every 2 s.
constexpr int kHorseStrikeDamage = 300;
// The race: the thief runs a lane 10 m longer than the hero's road, both ending on one line.
constexpr double kHeroLane = 120;
constexpr double kThiefLane = 130;
constexpr double kThiefSpeed = 5;
constexpr double kThiefLaneX = 15;
constexpr double kCourseEvery = 10;
constexpr double kRoadStart = -10;

// Placeholder suffixes for a key's six texts, in the order the string table gives them.
constexpr std::array<const char*, 6> kLanguageSuffixes = {"Tr", "En", "Ru", "Es", "Ar", "Ur"};

void append(Json& objects, const Json& more) {
    for (const Json& o : more)
        objects.push_back(o);
}

Json* findObject(Json& objects, const std::string& name) {
    for (Json& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (Json* found = findObject(o["children"], name)) return found;
    }
    return nullptr;
}

Json* findComponent(Json* object, const std::string& type) {
    if (!object || !object->contains("components")) return nullptr;
    for (Json& c : (*object)["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// Puts UI objects into the heads-up canvas after the named widget, so the end menus stay drawn over them.
void addToHud(Json& objects, const std::string& after, const Json& widgets) {
    Json* hud = findObject(objects, "HUD");
    if (!hud) return;
    Json& children = (*hud)["children"];
    if (!children.is_array()) children = Json::array();
    auto at = std::find_if(children.begin(), children.end(),
                           [&](const Json& child) { return child.value("name", "") == after; });
    if (at != children.end()) ++at;
    for (const Json& widget : widgets)
        at = std::next(children.insert(at, widget));
}

// `prefix` followed by the language suffixes, bound to a key's six texts.
void bindTexts(Bindings& bindings, const std::string& prefix, const Json& texts) {
    for (size_t l = 0; l < kLanguageSuffixes.size(); ++l)
        bindings[prefix + kLanguageSuffixes[l]] = texts[l];
}

// The exit stays shut until the story opens it.
void shutExit(Json& objects) {
    if (Json* goal = findObject(objects, "Goal")) (*goal)["active"] = false;
}

void setPositionZ(Json& object, double z) {
    object["transform"]["position"][2] = z;
}

// The road's ground and walls, stretched along z to cover [kRoadStart, end].
void stretchRoad(Json& objects, double end) {
    const double length = end - kRoadStart;
    for (const char* name : {"Ground", "DuvarSol", "DuvarSag"}) {
        Json* piece = findObject(objects, name);
        if (!piece) continue;
        setPositionZ(*piece, kRoadStart + length / 2);
        for (const char* type : {"BoxCollider", "Shape"})
            if (Json* box = findComponent(piece, type)) (*box)["size"][2] = length;
    }
}

void addHostages(Json& objects, const LevelRow& row, double lastArea, const StoryContent& content) {
    const double at = lastArea + kStoryBeyond;
    // Level 19's captive is Kemrin himself, in his own body.
    const bool kemrin = row.level == 19;
    for (int j = 0; j < row.hostages; ++j) {
        bool isKemrin = kemrin && j == 0;
        append(objects, content.part("hostage").objects(
                            {{"name", isKemrin ? std::string("Rehine") : "Rehine" + std::to_string(j + 1)},
                             {"x", 2.0 * j - (row.hostages - 1)},
                             {"z", at},
                             {"body", isKemrin ? "Kemrin" : "Govde"},
                             {"look", isKemrin ? "hero" : "hostage"}}));
    }
    append(objects,
           content.part("hostage-gate").objects({{"foundZ", at - 3}, {"gateZ", at + kGateBeyondHostages}}));
    shutExit(objects);
}

void addTrustee(Json& objects, double lastArea, const StoryContent& content) {
    append(objects, content.part("trustee").objects({{"z", lastArea + kTrusteeBeyond}}));
    Bindings texts;
    bindTexts(texts, "talk", content.strings("trustee_talk"));
    bindTexts(texts, "take", content.strings("trustee_take"));
    bindTexts(texts, "taken", content.strings("trustee_taken"));
    addToHud(objects, "HaritaPanel", content.part("trustee-dialog").objects(texts));
    shutExit(objects);
}

void mountHero(Json& objects, const StoryContent& content) {
    // The road becomes an open plain.
    double length = kPlainLength;
    if (Json* ground = findObject(objects, "Ground")) {
        if (Json* box = findComponent(ground, "BoxCollider"))
            length = std::max(length, (*box)["size"][2].get<double>());
        setPositionZ(*ground, kRoadStart + length / 2);
        for (const char* type : {"BoxCollider", "Shape"})
            if (Json* box = findComponent(ground, type)) {
                (*box)["size"][0] = kPlainWidth;
                (*box)["size"][2] = length;
            }
    }
    // The road's walls become banks round the plain's edge: a soldier the horse pushes off the ground would
    // fall for ever, and a kill goal could never be met.
    auto bank = [&](Json wall, const char* name, double x, double z, double sizeX, double sizeZ) {
        wall["name"] = name;
        wall.erase("id");
        wall["transform"]["position"][0] = x;
        setPositionZ(wall, z);
        for (const char* type : {"BoxCollider", "Shape"})
            if (Json* box = findComponent(&wall, type)) {
                (*box)["size"][0] = sizeX;
                (*box)["size"][2] = sizeZ;
            }
        return wall;
    };
    if (Json* left = findObject(objects, "DuvarSol")) {
        const Json wall = *left;
        const double centre = kRoadStart + length / 2, half = kPlainWidth / 2;
        *left = bank(wall, "DuvarSol", -half, centre, 1, length);
        if (Json* right = findObject(objects, "DuvarSag"))
            *right = bank(wall, "DuvarSag", half, centre, 1, length);
        auto after = std::find_if(objects.begin(), objects.end(),
                                  [](const Json& o) { return o.value("name", "") == "DuvarSag"; });
        after = after == objects.end() ? objects.end() : std::next(after);
        after = std::next(objects.insert(after, bank(wall, "DuvarArka", 0, kRoadStart, kPlainWidth, 1)));
        objects.insert(after, bank(wall, "DuvarOn", 0, kRoadStart + length, kPlainWidth, 1));
    }

    Json* hero = findObject(objects, "Karakter");
    const bool walks = findComponent(hero, "ThirdPersonController") != nullptr;
    const bool switchesWeapons = findObject(objects, "SilahButton") != nullptr;
    const bool stepsHeard = findComponent(findObject(objects, "Adimlar"), "Footsteps") != nullptr;
    append(objects, content.part("horse").objects({}));
    // In the saddle the horse carries him: his own walking stops, and the weapons change to the horse's.
    if (Json* horse = findComponent(findObject(objects, "At"), "HorseController")) {
        Json onMount = Json::array();
        Json onDismount = Json::array();
        if (walks) {
            onMount.push_back({{"target", "Karakter"},
                               {"component", "ThirdPersonController"},
                               {"method", "enabled"},
                               {"arg", false}});
            onDismount.push_back({{"target", "Karakter"},
                                  {"component", "ThirdPersonController"},
                                  {"method", "enabled"},
                                  {"arg", true}});
        }
        if (switchesWeapons) {
            onMount.push_back({{"target", "SilahButton"}, {"component", "Silah"}, {"method", "Bin"}});
            onDismount.push_back({{"target", "SilahButton"}, {"component", "Silah"}, {"method", "In"}});
        }
        // A footstep is heard only on foot.
        if (stepsHeard) {
            onMount.push_back(
                {{"target", "Adimlar"}, {"component", "Footsteps"}, {"method", "SetMuted"}, {"arg", true}});
            onDismount.push_back(
                {{"target", "Adimlar"}, {"component", "Footsteps"}, {"method", "SetMuted"}, {"arg", false}});
        }
        (*horse)["onMount"] = onMount;
        (*horse)["onDismount"] = onDismount;
    }
    // A ford swum on horseback puts the weapons away as the hero's own swimming does.
    if (findComponent(hero, "SwimmingHooks"))
        if (Json* swimming = findComponent(findObject(objects, "At"), "HorseSwimming")) {
            (*swimming)["onSwimStart"] = Json::array(
                {{{"target", "Karakter"}, {"component", "SwimmingHooks"}, {"method", "HorseSwimStart"}}});
            (*swimming)["onSwimStop"] = Json::array(
                {{{"target", "Karakter"}, {"component", "SwimmingHooks"}, {"method", "HorseSwimStop"}}});
        }
    if (hero) {
        // No swing clip plays from the saddle: the sabre's own sweep carries each strike.
        if (Json* fighter = findComponent(hero, "Figher")) {
            (*fighter)["Mounted2"] = true;
            (*fighter)["damage"] = kHorseStrikeDamage;
        }
        Json& children = (*hero)["children"];
        if (!children.is_array()) children = Json::array();
        append(children, content.part("horse-sword").objects({}));
        if (!findComponent(hero, "Rider")) (*hero)["components"].push_back({{"type", "Rider"}});
    }
    Bindings label;
    bindTexts(label, "label", content.strings("horse_strike"));
    addToHud(objects, "Saldir", content.part("horse-button").objects(label));
}

void addRace(Json& objects, const StoryContent& content) {
    const double finish = kHeroLane;
    const double thiefStart = finish - kThiefLane;
    stretchRoad(objects, finish + 10);
    if (Json* goal = findObject(objects, "Goal")) setPositionZ(*goal, finish);
    const double laneLength = kThiefLane + 10;
    append(objects, content.part("race").objects({{"laneX", kThiefLaneX},
                                                  {"outerX", kThiefLaneX + 3.5},
                                                  {"laneCentre", thiefStart + laneLength / 2 - 5},
                                                  {"laneLength", laneLength},
                                                  {"thiefStart", thiefStart},
                                                  {"finishZ", finish},
                                                  {"thiefTime", kThiefLane / kThiefSpeed},
                                                  {"lostZ", finish - 1}}));
    // The thief's course: a volume every 10 m, "Son" on the line.
    int volume = 0;
    for (double z = thiefStart + kCourseEvery; z < finish; z += kCourseEvery)
        append(objects,
               content.part("course-volume")
                   .objects({{"name", "Parca" + std::to_string(++volume)}, {"x", kThiefLaneX}, {"z", z}}));
    append(objects,
           content.part("course-volume").objects({{"name", "Son"}, {"x", kThiefLaneX}, {"z", finish}}));
}

} // namespace

std::vector<StoryStep> exitSteps(const LevelRow& row) {
    if (row.hostages > 0 && row.level == 19) return {{"kemrin"}, {"kemrin_gate"}, {"kemrin_free"}};
    if (row.hostages == 1) return {{"hostage"}, {"hostage_gate"}, {"gate_open"}};
    if (row.hostages > 1) return {{"hostages", row.hostages}, {"hostage_gate"}, {"gate_open"}};
    if (row.trustee) return {{"trustee"}, {"trustee_done"}};
    if (row.race) return {{"race"}};
    return {{"exit"}};
}

void addStory(Json& document, const LevelRow& row, const StoryContent& content) {
    Json& objects = document["objects"];
    const double lastArea = kAreaLength * static_cast<double>(row.groups.size());
    if (row.hostages > 0) addHostages(objects, row, lastArea, content);
    if (row.trustee) addTrustee(objects, lastArea, content);
    if (row.horseback) mountHero(objects, content);
    if (row.race) addRace(objects, content);
}

} // namespace steppe::levelgen
