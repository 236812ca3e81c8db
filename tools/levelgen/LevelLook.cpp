#include "tools/levelgen/LevelLook.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace steppe::levelgen {

namespace {

using Rgb = std::array<double, 3>;
using Xyz = std::array<double, 3>;

constexpr double kPi = 3.14159265358979;

// The hour's light: the sky, the fog that is also the horizon, and the tint it lays on what stands in it.
struct Daylight {
    Xyz sun;
    Rgb zenith;
    bool sunShown = true;
    Rgb fog;
    double fogDensity = 0.012;
    Rgb tint;
};

Daylight daylightOf(TimeOfDay time) {
    switch (time) {
    case TimeOfDay::Morning:
        return {{-0.6, 0.35, -0.5}, {0.42, 0.6, 0.88}, true, {0.93, 0.85, 0.75}, 0.012, {1.04, 1.0, 0.92}};
    case TimeOfDay::Noon:
        return {{0.35, 0.85, -0.4}, {0.2, 0.42, 0.82}, true, {0.78, 0.85, 0.92}, 0.008, {1.0, 1.0, 1.0}};
    case TimeOfDay::Dusk:
        return {{0.55, 0.14, 0.82}, {0.22, 0.2, 0.45}, true, {0.95, 0.62, 0.42}, 0.012, {0.92, 0.78, 0.68}};
    case TimeOfDay::Overcast:
        return {{0.2, 0.9, 0.3}, {0.52, 0.55, 0.6}, false, {0.7, 0.72, 0.74}, 0.013, {0.84, 0.87, 0.9}};
    }
    return {};
}

// The same deterministic draws for the same level, whatever else the generator does.
class Dice {
public:
    explicit Dice(int level) : state_(static_cast<uint32_t>(level) * 2654435761u + 12345u) {}
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 16777216.0;
    }
    double in(double low, double high) { return low + (high - low) * next(); }

private:
    uint32_t state_;
};

double rounded(double v) {
    return std::round(v * 100) / 100;
}

Json triple(const std::array<double, 3>& v) {
    return Json::array({rounded(v[0]), rounded(v[1]), rounded(v[2])});
}

Rgb tinted(Rgb c, const Rgb& tint, double shade = 1) {
    for (size_t i = 0; i < 3; ++i)
        c[i] = std::clamp(c[i] * tint[i] * shade, 0.0, 1.0);
    return c;
}

// Where the walkable ground lies: its half width, the walls' distance from the middle and its z range.
struct Extent {
    double half = 12, wall = 10, centre = 0, length = 100;
    double front() const { return centre + length / 2; }
    double back() const { return centre - length / 2; }
};

Json* findNamed(Json& objects, const std::string& name) {
    for (Json& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (Json* found = findNamed(o["children"], name)) return found;
    }
    return nullptr;
}

Json* componentOf(Json& object, const std::string& type) {
    for (Json& c : object["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// The scenery as it is built: solids of one colour each, named in order.
class Scenery {
public:
    Scenery(const Daylight& light, Dice& dice) : light_(light), dice_(dice) {}

    void solid(const std::string& kind, Xyz at, Xyz size, Rgb colour, Xyz turn = {0, 0, 0},
               Xyz scale = {1, 1, 1}) {
        Json transform = {{"position", triple(at)}};
        if (turn != Xyz{0, 0, 0}) transform["rotation"] = triple(turn);
        if (scale != Xyz{1, 1, 1}) transform["scale"] = triple(scale);
        children_.push_back({{"name", "Manzara" + std::to_string(children_.size() + 1)},
                             {"transform", transform},
                             {"components", Json::array({{{"type", "Shape"},
                                                          {"kind", kind},
                                                          {"color", triple(tinted(colour, light_.tint))},
                                                          {"size", triple(size)}}})}});
    }
    Dice& dice() { return dice_; }
    Json object() const {
        return {{"name", "Manzara"}, {"children", children_.empty() ? Json::array() : Json(children_)}};
    }

private:
    const Daylight& light_;
    Dice& dice_;
    std::vector<Json> children_;
};

// Terrain ---------------------------------------------------------------------------------------------

// Low round hills on the given sides, and a far row of higher ones.
void hills(Scenery& s, const Extent& e, Rgb colour, double height, std::vector<int> sides = {-1, 1}) {
    Dice& d = s.dice();
    for (int side : sides)
        for (double z = e.back() - 40; z < e.front() + 60; z += d.in(44, 60)) {
            double diameter = d.in(30, 56), squash = d.in(0.16, 0.28), top = d.in(0.4, 1.0) * height;
            double x = side * (e.wall + 6 + diameter * 0.4 + d.in(0, 18));
            // Drawn in this order, one statement each: the order of a call's arguments is the compiler's.
            const double turn = d.in(0, 90);
            const Rgb shade = tinted(colour, {1, 1, 1}, d.in(0.88, 1.02));
            s.solid("sphere", {x, top - diameter / 2 * squash, z}, {diameter, diameter, diameter}, shade,
                    {0, turn, 0}, {1, squash, 0.8});
        }
    for (int side : sides)
        for (double z = e.back() - 20; z < e.front() + 100; z += d.in(90, 120)) {
            double diameter = d.in(90, 130), top = d.in(10, 18);
            s.solid("sphere", {side * (e.wall + 95 + d.in(0, 30)), top - diameter / 2 * 0.25, z},
                    {diameter, diameter, diameter}, tinted(colour, {1, 1, 1}, 0.82), {0, 0, 0},
                    {1, 0.25, 0.7});
        }
}

// Slopes rising on both sides a little beyond the walls, as long as the road. Planes, not boxes: one face
// each to shade; and none of it behind the walls, where it would only be drawn over.
void valley(Scenery& s, const Extent& e, Rgb colour) {
    constexpr double kRise = 18, kWidth = 40, kBeyond = 8, kFoot = 1.5;
    const double rise = kRise * kPi / 180;
    for (int side : {-1, 1}) {
        double x = side * (e.wall + kBeyond + kWidth / 2 * std::cos(rise));
        double y = kFoot + kWidth / 2 * std::sin(rise);
        s.solid("plane", {x, y, e.centre}, {kWidth, 1, e.length},
                tinted(colour, {1, 1, 1}, side < 0 ? 0.95 : 1.0), {0, 0, side * kRise});
    }
}

// A river along the left, its sandy bank by the wall and willows on it; low hills on the right.
void riverBank(Scenery& s, const Extent& e, Rgb colour, Rgb outer) {
    const double length = e.length + 400;
    const double bankX = -(e.wall + 5), waterX = -(e.wall + 9 + 30);
    s.solid("box", {bankX, -0.2, e.centre}, {9, 0.4, length}, {0.76, 0.68, 0.5});
    s.solid("plane", {waterX, -0.01, e.centre}, {60, 1, length}, {0.28, 0.48, 0.62});
    s.solid("box", {-(e.wall + 69 + 60), -0.1, e.centre}, {120, 0.4, length}, outer);
    Dice& d = s.dice();
    for (double z = e.back() - 20; z < e.front() + 40; z += d.in(9, 16)) {
        double x = bankX - d.in(-2.5, 2.5), height = d.in(3.5, 5.5);
        s.solid("cylinder", {x, height / 2, z}, {0.45, height, 0.45}, {0.38, 0.28, 0.18});
        s.solid("sphere", {x - 0.8, height + 0.4, z}, {4.2, 4.2, 4.2}, {0.32, 0.5, 0.26}, {0, 0, 0},
                {1, 0.75, 1});
    }
    for (double z = e.back() - 20; z < e.front() + 40; z += d.in(6, 10))
        for (int reed = 0; reed < 2; ++reed) {
            double height = d.in(1.2, 2.4);
            s.solid("cylinder", {waterX + 29 + d.in(-1.5, 1.5), height / 2 - 0.2, z + d.in(-1, 1)},
                    {0.09, height, 0.09}, {0.55, 0.6, 0.3});
        }
    // The far shore.
    for (double z = e.back() - 60; z < e.front() + 80; z += d.in(30, 45)) {
        double diameter = d.in(30, 50);
        s.solid("sphere", {-(e.wall + 75 + d.in(0, 20)), d.in(2, 5) - diameter * 0.1, z},
                {diameter, diameter, diameter}, tinted(colour, {1, 1, 1}, 0.85), {0, 0, 0}, {1, 0.2, 0.8});
    }
}

// Props ---------------------------------------------------------------------------------------------

// A place on either side beyond the wall, turn about, from `near` to `far` metres past it.
Xyz beyond(const Extent& e, Dice& d, int i, double near, double far, double z) {
    double side = i % 2 == 0 ? -1.0 : 1.0;
    return {side * (e.wall + d.in(near, far)), 0, z};
}

void tent(Scenery& s, Xyz at, Rgb cloth, Rgb trim) {
    s.solid("cylinder", {at[0], 1.2, at[2]}, {4, 2.4, 4}, cloth);
    s.solid("sphere", {at[0], 2.4, at[2]}, {4.2, 4.2, 4.2}, cloth, {0, 0, 0}, {1, 0.55, 1});
    s.solid("cylinder", {at[0], 1.9, at[2]}, {4.05, 0.3, 4.05}, trim);
    s.solid("cylinder", {at[0], 4.3, at[2]}, {0.1, 1.4, 0.1}, {0.35, 0.25, 0.15});
    s.solid("box", {at[0], 4.75, at[2] + 0.45}, {0.05, 0.45, 0.9}, trim);
}

void yurt(Scenery& s, Xyz at, bool facesRight) {
    const Rgb felt{0.92, 0.89, 0.82}, band{0.62, 0.18, 0.12}, wood{0.5, 0.34, 0.2};
    s.solid("cylinder", {at[0], 1.1, at[2]}, {5, 2.2, 5}, felt);
    s.solid("sphere", {at[0], 2.2, at[2]}, {5.2, 5.2, 5.2}, felt, {0, 0, 0}, {1, 0.42, 1});
    s.solid("cylinder", {at[0], 1.55, at[2]}, {5.06, 0.3, 5.06}, band);
    s.solid("cylinder", {at[0], 3.3, at[2]}, {1.0, 0.3, 1.0}, wood);
    s.solid("box", {at[0] + (facesRight ? 2.45 : -2.45), 0.8, at[2]}, {0.2, 1.6, 1.1}, band);
}

void tree(Scenery& s, Xyz at, Dice& d) {
    double height = d.in(2.5, 4);
    s.solid("cylinder", {at[0], height / 2, at[2]}, {0.4, height, 0.4}, {0.4, 0.28, 0.17});
    Rgb leaves = tinted({0.24, 0.44, 0.2}, {1, 1, 1}, d.in(0.85, 1.1));
    s.solid("sphere", {at[0], height + 1.0, at[2]}, {3.4, 3.4, 3.4}, leaves);
    s.solid("sphere", {at[0] + 0.4, height + 2.2, at[2] - 0.3}, {2.3, 2.3, 2.3},
            tinted(leaves, {1, 1, 1}, 1.1));
}

void poplar(Scenery& s, Xyz at, Dice& d) {
    double height = d.in(7, 10);
    s.solid("cylinder", {at[0], 1, at[2]}, {0.35, 2, 0.35}, {0.4, 0.28, 0.17});
    s.solid("capsule", {at[0], 1.5 + height / 2, at[2]}, {1.8, height, 1.8}, {0.3, 0.48, 0.22});
}

void rock(Scenery& s, Xyz at, Dice& d, double size) {
    Rgb stone = tinted({0.56, 0.54, 0.5}, {1, 1, 1}, d.in(0.8, 1.1));
    const Xyz shape{1, d.in(0.5, 0.8), d.in(0.6, 0.9)};
    const Xyz turn{d.in(-15, 15), d.in(0, 180), 0};
    s.solid("sphere", {at[0], size * 0.2, at[2]}, {size, size, size}, stone, turn, shape);
}

void column(Scenery& s, Xyz at, double height, Rgb stone) {
    s.solid("cylinder", {at[0], height / 2, at[2]}, {0.9, height, 0.9}, stone);
    s.solid("box", {at[0], height + 0.2, at[2]}, {1.3, 0.4, 1.3}, tinted(stone, {1, 1, 1}, 0.9));
}

// A fortress long fallen: columns, a broken wall and a drum lying in the grass.
void ruin(Scenery& s, Xyz at, Dice& d) {
    const Rgb stone = tinted({0.74, 0.69, 0.6}, {1, 1, 1}, d.in(0.9, 1.05));
    for (int k = 0; k < 4; ++k)
        column(s, {at[0], 0, at[2] + 4.0 * k}, k == 2 ? d.in(1.5, 2.5) : d.in(3.5, 6), stone);
    const double wallHeight = d.in(2.8, 4);
    s.solid("box", {at[0] + (at[0] < 0 ? -4 : 4), d.in(1.4, 2), at[2] + 6}, {1.2, wallHeight, 9},
            tinted(stone, {1, 1, 1}, 0.92));
    s.solid("cylinder", {at[0] + (at[0] < 0 ? 2.5 : -2.5), 0.45, at[2] + 9}, {0.9, 2.4, 0.9}, stone,
            {90, 30, 0});
}

// Sharpened stakes along the top of both walls: the road is a palisaded track.
void palisade(Scenery& s, const Extent& e) {
    const Rgb wood{0.5, 0.36, 0.22};
    const double every = std::max(2.2, e.length / 70);
    for (double side : {-1.0, 1.0})
        for (double z = e.back() + 1; z < e.front(); z += every)
            s.solid("box", {side * e.wall, 2.45, z}, {0.3, 0.9, 0.3}, wood, {0, 45, 0});
}

// Tall poles with long flags along both walls.
void banners(Scenery& s, const Extent& e) {
    const Rgb colours[] = {{0.78, 0.15, 0.1}, {0.95, 0.75, 0.2}, {0.2, 0.35, 0.7}};
    int n = 0;
    for (double z = e.back() + 6; z < e.front(); z += 22)
        for (double side : {-1.0, 1.0}) {
            double x = side * (e.wall + 1.2);
            s.solid("cylinder", {x, 3.2, z}, {0.14, 6.4, 0.14}, {0.4, 0.3, 0.2});
            s.solid("box", {x, 5.4, z + 1.0}, {0.06, 1.3, 2.0}, colours[n++ % 3]);
        }
}

void addProps(Scenery& s, const Extent& e, Props props) {
    Dice& d = s.dice();
    int i = 0;
    switch (props) {
    case Props::Tents:
        for (double z = e.back() + 15; z < e.front() + 10; z += d.in(20, 30), ++i)
            tent(s, beyond(e, d, i, 4, 16, z), i % 3 == 0 ? Rgb{0.85, 0.82, 0.74} : Rgb{0.72, 0.2, 0.14},
                 {0.95, 0.78, 0.3});
        break;
    case Props::Yurts:
        for (double z = e.back() + 12; z < e.front() + 10; z += d.in(11, 18), ++i) {
            Xyz at = beyond(e, d, i, 5, 14, z);
            yurt(s, at, at[0] < 0);
        }
        break;
    case Props::Trees:
        for (double z = e.back(); z < e.front() + 30; z += d.in(6, 12), ++i) {
            Xyz at = beyond(e, d, i, 3, 22, z);
            if (d.next() < 0.35)
                poplar(s, at, d);
            else
                tree(s, at, d);
        }
        break;
    case Props::Rocks:
        for (double z = e.back(); z < e.front() + 30; z += d.in(7, 14), ++i) {
            Xyz at = beyond(e, d, i, 3, 20, z);
            rock(s, at, d, d.in(3, 7));
            if (d.next() < 0.5) {
                const double size = d.in(1.5, 3);
                const Xyz beside{at[0] + d.in(-3, 3), 0, at[2] + d.in(2, 4)};
                rock(s, beside, d, size);
            }
        }
        break;
    case Props::Ruins:
        for (double z = e.back() + 20; z < e.front(); z += d.in(30, 45), ++i)
            ruin(s, beyond(e, d, i, 4, 10, z), d);
        break;
    case Props::Fences:
        palisade(s, e);
        break;
    case Props::Banners:
        banners(s, e);
        break;
    }
}

Extent extentOf(Json& objects) {
    Extent e;
    if (Json* ground = findNamed(objects, "Ground"))
        if (Json* box = componentOf(*ground, "BoxCollider")) {
            e.half = (*box)["size"][0].get<double>() / 2;
            e.length = (*box)["size"][2].get<double>();
            e.centre = (*ground)["transform"]["position"][2].get<double>();
        }
    e.wall = e.half - 2;
    if (Json* wall = findNamed(objects, "DuvarSag"))
        e.wall = (*wall)["transform"]["position"][0].get<double>();
    return e;
}

Rgb groundOf(Terrain terrain) {
    switch (terrain) {
    case Terrain::Flat:
        return {0.6, 0.64, 0.36};
    case Terrain::Hills:
        return {0.5, 0.64, 0.3};
    case Terrain::Valley:
        return {0.44, 0.6, 0.34};
    case Terrain::RiverBank:
        return {0.38, 0.6, 0.32};
    }
    return {0.55, 0.62, 0.33};
}

Rgb wallOf(const LevelLook& look) {
    auto has = [&](Props p) {
        return std::find(look.props.begin(), look.props.end(), p) != look.props.end();
    };
    if (has(Props::Fences)) return {0.52, 0.4, 0.28};
    if (has(Props::Ruins)) return {0.66, 0.63, 0.58};
    if (look.terrain == Terrain::RiverBank) return {0.5, 0.42, 0.32};
    if (look.terrain == Terrain::Valley) return {0.5, 0.52, 0.36};
    return {0.6, 0.5, 0.38};
}

} // namespace

LevelLook lookOf(const LevelRow& row) {
    LevelLook look;
    // The hour moves on by one or two each level, so two levels in a row are never seen at the same hour.
    constexpr TimeOfDay kHours[] = {TimeOfDay::Morning, TimeOfDay::Noon, TimeOfDay::Dusk,
                                    TimeOfDay::Overcast};
    look.time = kHours[(row.level + row.level / 4) % 4];
    constexpr Terrain kLands[] = {Terrain::Hills, Terrain::Valley, Terrain::Flat};
    look.terrain = row.ford ? Terrain::RiverBank : kLands[(row.level - 1) % 3];
    // Each feature of the table has its own props; the other levels take theirs in turn.
    if (row.villagers > 0) {
        look.props = {Props::Yurts, Props::Fences};
    } else if (row.race) {
        look.props = {Props::Banners, Props::Tents};
    } else if (row.horseback) {
        look.props = {Props::Rocks};
        if (row.level % 2 == 0) look.props.push_back(Props::Yurts);
    } else if (row.ford) {
        look.props = {Props::Trees};
    } else if (row.goal == Goal::Boss) {
        look.props = {Props::Tents, Props::Banners};
        if (row.level == 60) look.props = {Props::Ruins, Props::Banners};
    } else {
        constexpr Props kTurns[] = {Props::Rocks, Props::Trees, Props::Ruins, Props::Fences};
        look.props = {kTurns[(row.level - 1) % 4]};
        if (look.props.front() == Props::Fences) look.props.push_back(Props::Tents);
    }
    return look;
}

void dressLevel(const LevelRow& row, Json& document) {
    const LevelLook look = lookOf(row);
    const Daylight light = daylightOf(look.time);
    Json& objects = document["objects"];
    const Extent extent = extentOf(objects);

    // The hour: the sky, the sun and the haze.
    Json& settings = document["settings"];
    settings["sky"] = {
        {"sun", triple(light.sun)}, {"zenith", triple(light.zenith)}, {"sunShown", light.sunShown}};
    settings["fog"] = {{"enabled", true}, {"color", triple(light.fog)}, {"density", light.fogDensity}};

    // The walkable ground and the walls in the level's own colours; grass grows where green leads.
    Rgb ground = tinted(groundOf(look.terrain), light.tint);
    ground[1] = std::max(ground[1], std::max(ground[0], ground[2]) + 0.03);
    if (Json* piece = findNamed(objects, "Ground"))
        if (Json* shape = componentOf(*piece, "Shape")) (*shape)["color"] = triple(ground);
    for (const char* name : {"DuvarSol", "DuvarSag", "DuvarArka", "DuvarOn"})
        if (Json* piece = findNamed(objects, name))
            if (Json* shape = componentOf(*piece, "Shape"))
                (*shape)["color"] = triple(tinted(wallOf(look), light.tint));

    // Beyond the walls: the land, then what stands on it. The haze is the far ground: a plane under it all
    // would cost a frame more than it shows. The river's far shore leads with no green, so no grass is
    // scattered over ground nobody walks.
    Dice dice(row.level);
    Scenery scenery(light, dice);
    Rgb outer = groundOf(look.terrain);
    outer = {outer[0] * 0.95, outer[0] * 0.93, outer[2] * 0.9};
    switch (look.terrain) {
    case Terrain::Flat:
        hills(scenery, extent, groundOf(look.terrain), 2.5);
        break;
    case Terrain::Hills:
        hills(scenery, extent, groundOf(look.terrain), 9);
        break;
    case Terrain::Valley:
        valley(scenery, extent, groundOf(look.terrain));
        break;
    case Terrain::RiverBank:
        riverBank(scenery, extent, groundOf(look.terrain), outer);
        hills(scenery, extent, groundOf(look.terrain), 4, {1});
        break;
    }
    for (Props props : look.props)
        addProps(scenery, extent, props);
    objects.push_back(scenery.object());
}

} // namespace steppe::levelgen
