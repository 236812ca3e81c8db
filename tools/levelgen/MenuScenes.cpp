/*
 * Builds the JSON of the splash and menu scenes, and a read-only controls list that another scene
 * can embed. Small helpers turn rectangles, images, texts and press handlers into components, the
 * screen functions assemble those into panels, and menu() hangs the panels on one canvas beside
 * the root objects that drive them. Objects find one another by id string alone, so an id used in
 * a handler or a "ref" has to match the name given to object() elsewhere. Moving between screens
 * is a pair of setActive handlers, one hiding a panel and one showing another. The order of
 * objects in the output matters, both for what is drawn on top and for what starts first.
 */
#include "tools/levelgen/MenuScenes.h"

#include "tools/levelgen/StringTable.h"

#include <array>
#include <string>
#include <vector>

namespace steppe::levelgen {

namespace {

// The level grid is laid out for exactly this many: ten to a row, six rows. A seventh row would
// run into the training buttons at the foot of the same panel.
constexpr int kLevels = 60;

// --- Widgets, in the scene format.

Json vec(double x, double y) {
    return Json::array({x, y});
}

// A rectangle anchored, and pivoted, at one point of its parent.
Json rectAt(double ax, double ay, double x, double y, double w, double h) {
    // Anchor and pivot are the same point, so x and y run from a point of the parent to the same
    // point of the widget, with y growing upwards. For example rectAt(1, 1, -20, -130, 360, 300)
    // puts the widget's top right corner 20 left of and 130 below the parent's top right corner.
    return {{"type", "RectTransform"}, {"anchorMin", vec(ax, ay)},      {"anchorMax", vec(ax, ay)},
            {"pivot", vec(ax, ay)},    {"anchoredPosition", vec(x, y)}, {"sizeDelta", vec(w, h)}};
}

Json centred(double x, double y, double w, double h) {
    return rectAt(0.5, 0.5, x, y, w, h);
}

// With the anchors on opposite corners, sizeDelta is the difference from the parent's size, so
// zero covers the parent exactly. A caller may move an anchor afterwards to cover only a part, as
// levelPanel() does.
Json filling() {
    return {{"type", "RectTransform"},
            {"anchorMin", vec(0, 0)},
            {"anchorMax", vec(1, 1)},
            {"sizeDelta", vec(0, 0)}};
}

// The sprite's name is copied into the Json, so a caller may pass the c_str() of a temporary
// string, as shopPanel() does. Without a sprite the key is left out and the image is a plain
// coloured rectangle.
Json image(std::array<double, 4> color, const char* sprite = nullptr) {
    Json c = {{"type", "Image"}};
    if (sprite) c["sprite"] = sprite;
    c["color"] = Json::array({color[0], color[1], color[2], color[3]});
    return c;
}

// Text that never takes a press meant for the button under it.
Json text(const std::string& value, int size) {
    return {{"type", "Text"},
            {"text", value},
            {"fontSize", size},
            {"alignment", "MiddleCenter"},
            {"raycastTarget", false}};
}

// One entry of a handler list: the method to call on a component of the object whose id is the
// target. Handlers such as onClick take an array of these, even for a single call.
Json action(const std::string& target, const std::string& component, const std::string& method) {
    return {{"target", target}, {"component", component}, {"method", method}};
}

Json action(const std::string& target, const std::string& component, const std::string& method, Json arg) {
    Json a = action(target, component, method);
    a["arg"] = std::move(arg);
    return a;
}

// Has no component, since it acts on the object itself. It can stand in any handler list, and
// menu() also uses it in the list that runs at start.
Json setActive(const std::string& target, bool value) {
    return {{"target", target}, {"method", "setActive"}, {"arg", value}};
}

// Components and children as lists, so a list of one is never taken for the one element itself.
using List = std::vector<Json>;

// An object whose id is its name, so references read as the names a designer sees.
Json object(const std::string& name, const List& components, const List& children = {}) {
    // The id has to be unique in the scene. Where several objects must share a name, the caller
    // overwrites the id afterwards, as controls() does for its rows and cells.
    Json o = {{"id", name}, {"name", name}, {"components", Json::array()}};
    for (const Json& c : components)
        o["components"].push_back(c);
    // The first push on the missing key creates the array, so an object without children has no
    // "children" key, while "components" is there even when empty.
    for (const Json& c : children)
        o["children"].push_back(c);
    return o;
}

// For objects that start hidden and wait for a handler or a behaviour to show them.
Json inactive(Json o) {
    o["active"] = false;
    return o;
}

// Red, green, blue and opacity, each from 0 to 1. The panel colour is fully opaque, so a screen
// hides whatever is drawn behind it.
const std::array<double, 4> kButtonColour = {0.55, 0.4, 0.15, 0.95};
const std::array<double, 4> kPanelColour = {0.12, 0.1, 0.07, 1};

// The scene's string tables; every label is checked to have all six languages.
class Strings {
public:
    Strings(const std::map<std::string, Json>& tables, std::string scene)
        : tables_(tables), scene_(std::move(scene)) {}

    // A label the localization layer looks up at load: {"table", "key"}.
    Json entry(const std::string& table, const std::string& key) const {
        // Looked up for the check alone and then dropped: the label keeps just the table and the
        // key. The 0 has no effect on the result, because no filled-in text is kept.
        values(table, key, 0);
        return {{"table", table}, {"key", key}};
    }

    // The Turkish text, which a label holds in the file until its language is known.
    std::string turkish(const std::string& table, const std::string& key) const {
        // Relies on "tr" being one of kLanguages, whose codes are the keys of the object values()
        // returns. Without it the lookup would give null and the conversion to a string would
        // throw.
        return values(table, key, 0)["tr"].get<std::string>();
    }

    // The six texts inline, {n} filled in: for texts the table holds only as a pattern.
    Json inlined(const std::string& table, const std::string& key, int n) const {
        // A table and key pair has no room for a number, so the finished texts go into the scene
        // instead: "GameN" with n = 2 gives the second game's name in six languages.
        return values(table, key, n);
    }

    // The same six texts as the fields of a behaviour that keeps one string a language.
    void fields(Json& component, const std::string& table, const std::string& key, int n,
                const std::array<const char*, 6>& names) const {
        // Names and languages are paired by position: names[i] receives the text of kLanguages[i].
        // A list in another order would raise no error and put texts under the wrong language.
        Json six = values(table, key, n);
        for (size_t i = 0; i < names.size(); ++i)
            component[names[i]] = six[kLanguages[i]];
    }

private:
    // By language code.
    Json values(const std::string& table, const std::string& key, int n) const {
        // The last argument is the prefix for messages, "Menu: label: " for the menu, so that a
        // bad label can be traced to its scene.
        Json six = sixTexts(tables_, table, key, n, scene_ + ": label: ");
        Json out = Json::object();
        // Turns the list into an object keyed by language code, which relies on the texts coming
        // in the order of kLanguages.
        for (size_t i = 0; i < six.size(); ++i)
            out[kLanguages[i]] = six[i];
        return out;
    }

    // Held by reference, so the map must outlive this object. The Json it hands out keeps no link
    // to either.
    const std::map<std::string, Json>& tables_;
    std::string scene_;
};

// A label filling its parent, in the current language.
Json label(const std::string& name, Json localized, int size) {
    // Starts with an empty text, which LocalizedText replaces. The localized value goes in as it
    // is, so it may be a table and key pair or the six texts themselves.
    return object(name,
                  {filling(), text("", size), {{"type", "LocalizedText"}, {"text", std::move(localized)}}});
}

// A text widget showing a string table entry, in Turkish until its language is known.
List localizedText(const Strings& s, Json rect, const std::string& table, const std::string& key, int size) {
    // Returns components and not an object, so the caller picks the name, and can wrap it as a
    // root widget of a panel or as the child of a button.
    return {std::move(rect),
            text(s.turkish(table, key), size),
            {{"type", "LocalizedText"}, {"text", s.entry(table, key)}}};
}

Json button(const std::string& name, Json rect, Json onClick, const List& children = {},
            std::array<double, 4> colour = kButtonColour) {
    // The children come on top of the button's own image. A child image needs raycastTarget set to
    // false, as text() already has, or it would take the press meant for the button.
    return object(name,
                  {std::move(rect),
                   image(colour),
                   {{"type", "Button"}, {"onClick", std::move(onClick)}},
                   {{"type", "ButtonSound"}, {"sound", "Click"}}},
                  children);
}

// A button with a label of the ui table.
Json labelled(const Strings& s, const std::string& name, Json rect, Json onClick, const std::string& key,
              int size = 26) {
    // The label's id is the button's name with "Yazi" added, so that id must not be used again.
    // Buttons whose text is in another table call button() and label() themselves.
    return button(name, std::move(rect), std::move(onClick),
                  List{label(name + "Yazi", s.entry("ui", key), size)});
}

// From a screen back to the main panel.
Json back(const Strings& s, const std::string& panel) {
    // Only for screens opened from the main panel. The controls screen is opened from the options,
    // so it is given a handler list of its own.
    return labelled(s, panel + "Geri", rectAt(0, 0, 20, 20, 200, 60),
                    Json::array({setActive(panel, false), setActive("MainPanel", true)}), "Back");
}

Json title(const Strings& s, const std::string& name, const std::string& table, const std::string& key) {
    return object(name, {rectAt(0.5, 1, 0, -20, 600, 50),
                         text("", 34),
                         {{"type", "LocalizedText"}, {"text", s.entry(table, key)}}});
}

Json panel(const std::string& name, const List& components, const List& children) {
    // The rectangle and the background come first, so callers pass behaviours only and never a
    // rectangle of their own.
    List all = {filling(), image(kPanelColour)};
    all.insert(all.end(), components.begin(), components.end());
    return object(name, all, children);
}

// --- The screens.

// A desktop player leaves from the main panel.
Json quitButton(const Strings& s) {
    Json quit = button("Cikis", centred(0, -300, 320, 70), Json::array({action("Cikis", "QuitGame", "Quit")}),
                       {label("CikisYazi", s.entry("Options", "Quit"), 26)});
    // Added after the fact because button() has a fixed set of components. The press handler above
    // targets this same object, so the behaviour has to sit on the button.
    quit["components"].push_back({{"type", "QuitGame"}});
    return quit;
}

// The keys, pad buttons and mouse of every action of the bindings table, two columns of rows; with
// `rebinding`, a press on a row's keys waits for a new key.
Json controls(const Strings& s, const Json& bindings, const std::string& name, bool rebinding, Json back) {
    List children = {title(s, name + "Baslik", "Options", "Controls")};
    // The bindings must hold an "actions" array by this point; menu() leaves the whole screen out
    // when they are null.
    const Json& actions = bindings["actions"];
    // Rounded up, so the left column takes the odd one: 13 actions make 7 rows on the left and 6
    // on the right. With no actions this is 0, but the loop that divides by it then never runs.
    const size_t perColumn = (actions.size() + 1) / 2;
    auto heading = [&](const std::string& id, double x, const char* key) {
        return object(id, {centred(x, 262, 180, 32),
                           text("", 16),
                           {{"type", "LocalizedText"}, {"text", s.entry("Options", key)}}});
    };
    // The columns start at x = -610 and x = 10. The heading offsets are the middles of the cells
    // below: the keys cell starts 245 into a row and is 180 wide, so its middle is at 335, and the
    // pad cell starts at 430, so its middle is at 520. Moving a cell means moving its heading too.
    for (int column = 0; column < 2; ++column) {
        const double left = -610 + 620.0 * column;
        children.push_back(heading(name + "Klavye" + std::to_string(column), left + 335, "ControlsKeys"));
        children.push_back(heading(name + "Kol" + std::to_string(column), left + 520, "ControlsPad"));
    }
    for (size_t i = 0; i < actions.size(); ++i) {
        const Json& a = actions[i];
        const std::string id = a["action"];
        // Fills the left column from top to bottom before the right one. With 13 actions, 7 to a
        // column, i = 8 gives column 1 and row 1, so left = 10 and y = 225 - 46 = 179.
        const double left = -610 + 620.0 * static_cast<double>(i / perColumn);
        const double y = 225 - 46.0 * static_cast<double>(i % perColumn);
        // This local hides the label() function for the rest of the loop body.
        Json label = text("", 20);
        label["alignment"] = "MiddleLeft";
        List cells = {object(name + "Ad_" + id,
                             {rectAt(0, 0.5, 0, 0, 240, 40),
                              label,
                              {{"type", "LocalizedText"}, {"text", s.entry("Options", a["label"])}}})};
        // The button has the same place and size as the keys cell added below, and comes first so
        // that the keys are drawn over it; their text lets the press through. An action without a
        // "fixed" entry counts as one that can be rebound.
        if (rebinding && !a.value("fixed", false))
            cells.push_back(button(name + "Degistir_" + id, rectAt(0, 0.5, 245, 0, 180, 40),
                                   Json::array({action(name, "ControlsPanel", "Rebind", id)}), {},
                                   {0.25, 0.25, 0.3, 1}));
        // The behaviour finds the cells by name under their row; ids stay unique in the file.
        for (const char* cell : {"Tuslar", "Kol"}) {
            // The comparison goes through std::string because cell is a plain pointer, and
            // comparing two pointers would not compare the letters.
            Json o = object(
                cell, {rectAt(0, 0.5, cell == std::string("Tuslar") ? 245 : 430, 0, 180, 40), text("", 18)});
            o["id"] = name + cell + "_" + id;
            cells.push_back(std::move(o));
        }
        // The row is placed by its middle, half of its 610 width from the column's left edge. Rows
        // are 44 high and 46 apart, which leaves a gap of 2.
        Json row = object("Kontrol_" + id, {centred(left + 305, y, 610, 44)}, cells);
        // The name stays the same for every controls list, while the id carries the list's own
        // name in front and so differs between them.
        row["id"] = name + "Kontrol_" + id;
        children.push_back(std::move(row));
    }
    // Starts empty; the ControlsPanel behaviour holds a reference to it and so can write there.
    Json message = text("", 22);
    message["color"] = Json::array({1, 0.85, 0.3, 1});
    children.push_back(object(name + "Mesaj", {centred(0, -300, 700, 36), message}));
    // Here back is the parameter, which hides the function of that name: the caller decides where
    // the button leads.
    children.push_back(labelled(s, name + "Geri", rectAt(0, 0, 20, 20, 200, 60), std::move(back), "Back"));
    // Hidden from the start, so it is not in the list of panels that menu() hides once they have
    // started.
    return inactive(
        panel(name, {{{"type", "ControlsPanel"}, {"message", {{"ref", name + "Mesaj"}}}}}, children));
}

// Our other games at the main panel's right: three of the first five, drawn afresh each time it shows.
Json crossPromotion(const Strings& s, const Json& storeLinks) {
    // Gathers a reference to every button, in the order of the links, for the behaviour to pick
    // from.
    Json picker = {{"type", "TryAd"}, {"getMarketButtons", Json::array()}};
    List children = {
        object("TanitimBaslik", {rectAt(0.5, 1, 0, 0, 240, 36),
                                 text("", 20),
                                 {{"type", "LocalizedText"}, {"text", s.entry("menu", "MoreGames")}}})};
    // Five buttons fit the block: the fifth starts at -42 - 48 * 4 = -234 and is 42 high, so it
    // ends at -276 of 280. A sixth would start below the block's edge.
    for (size_t i = 0; i < storeLinks.size(); ++i) {
        // Names and game numbers count from 1 while the links count from 0, so the first link
        // belongs to "Tanitim1" and to the text of game 1.
        std::string name = "Tanitim" + std::to_string(i + 1);
        // Each keeps a place of its own: whichever three show, none covers another.
        double y = -42 - 48.0 * static_cast<double>(i);
        children.push_back(object(
            name,
            {rectAt(0.5, 1, 0, y, 220, 42),
             image({0.3, 0.3, 0.38, 0.95}),
             {{"type", "Button"}, {"onClick", Json::array({action(name, "StoreLink", "Open")})}},
             {{"type", "ButtonSound"}, {"sound", "Click"}},
             {{"type", "StoreLink"}, {"url", storeLinks[i]}}},
            {object(name + "Yazi", {filling(),
                                    text("", 20),
                                    {{"type", "LocalizedText"},
                                     {"text", s.inlined("menu", "GameN", static_cast<int>(i + 1))}}})}));
        picker["getMarketButtons"].push_back({{"ref", name}});
    }
    return object("Tanitim", {rectAt(1, 0.5, -40, 60, 240, 280), picker}, children);
}

Json mainPanel(const Strings& s, const Json& storeLinks) {
    // The name has to be the id of a panel on the same canvas. The main panel is hidden by the
    // same press, so two screens are not left showing together.
    auto opens = [](const char* screen) {
        return Json::array({setActive("MainPanel", false), setActive(screen, true)});
    };
    List children;
    // Without links the block is left out altogether, its heading included.
    if (!storeLinks.empty()) children.push_back(crossPromotion(s, storeLinks));
    // The temporary list lives until the loop ends, so its elements can be moved out one by one.
    for (Json& child :
         List{object("Baslik", localizedText(s, centred(0, 220, 600, 100), "names", "Title", 72)),
              labelled(s, "Oyna", centred(0, 70, 320, 80), opens("LevelPanel"), "Play", 32),
              labelled(s, "Magaza", centred(0, -30, 320, 70), opens("ShopPanel"), "Shop"),
              labelled(s, "Kahramanlar", centred(0, -120, 320, 70), opens("HeroPanel"), "Heroes"),
              button("Ayarlar", centred(0, -210, 320, 70), opens("OptionsPanel"),
                     {label("AyarlarYazi", s.entry("Options", "Options"), 26)}),
              quitButton(s)})
        children.push_back(std::move(child));
    return panel("MainPanel", {}, children);
}

// The three teaching levels at the screen's foot, each a press away without the loading screen; the panel
// locks the second and third until they are open.
Json trainingLevels(const Strings& s) {
    // "Leveller" and "LevelSayilari" run in parallel: entry i of one is the button and entry i of
    // the other is that button's number. Both are filled in the same pass below to keep them in
    // step. The local also hides the panel() function in here.
    Json panel = {{"type", "LevelKilit"},
                  {"kilittexture", "LevelLocked"},
                  {"Leveller", Json::array()},
                  {"LevelSayilari", Json::array()}};
    List children = {
        object("EgitimYazi", {rectAt(0, 0.5, 0, 0, 150, 40),
                              text("", 22),
                              {{"type", "LocalizedText"}, {"text", s.entry("menu", "Training")}}})};
    for (int n = 1; n <= 3; ++n) {
        std::string name = "EgitimLevel" + std::to_string(n);
        Json label = text("", 24);
        // The buttons start at 150, 226 and 302, just past the 150 wide caption, with 8 between
        // them. The last one ends at 370 of the strip's 380, so a fourth would need a wider strip.
        // The number's text starts empty and is reached through "LevelSayilari".
        children.push_back(object(name,
                                  {rectAt(0, 0.5, 150 + 76.0 * (n - 1), 0, 68, 56),
                                   image(kButtonColour, "LevelOpen"),
                                   {{"type", "Button"},
                                    {"onClick", Json::array({action("Egitim", "LevelKilit", "LevelAc",
                                                                    "Level" + std::to_string(n))})}},
                                   {{"type", "ButtonSound"}, {"sound", "Click"}}},
                                  {object(name + "Yazi", {filling(), label})}));
        panel["Leveller"].push_back({{"ref", name}});
        panel["LevelSayilari"].push_back({{"ref", name + "Yazi"}});
    }
    return object("Egitim", {rectAt(1, 0, -20, 20, 380, 60), panel}, children);
}

// Sixty buttons in six rows of ten, centred across the screen; the level-select screen marks the locked
// ones.
Json levelPanel(const Strings& s) {
    constexpr double kPitchX = 112, kPitchY = 86, kWidth = 92, kHeight = 76;
    // The left edge of the first column. Ten buttons span 112 * 9 + 92 = 1100, so this is -550 and
    // the last button ends at 550.
    const double firstX = -(kPitchX * 9 + kWidth) / 2;
    Json buttons = Json::array();
    List children = {title(s, "BolumBaslik", "ui", "ChooseLevel")};
    for (int n = 1; n <= kLevels; ++n) {
        std::string name = "LevelButton" + std::to_string(n);
        // Counts from zero, ten to a row: level 37 has column 6 and row 3, which puts its top left
        // corner at x = -550 + 672 = 122 and y = -100 - 258 = -358.
        int column = (n - 1) % 10;
        int row = (n - 1) / 10;
        // Pushed in level order, so entry 0 of "Leveller" is level 1.
        buttons.push_back({{"ref", name}});
        // The number above the lock the locked sprite draws.
        Json upperPart = filling();
        // Raises the lower edge to three tenths of the button's height, which leaves the foot
        // free.
        upperPart["anchorMin"] = vec(0, 0.3);
        children.push_back(object(
            name,
            {[&] {
                 Json rect = rectAt(0.5, 1, firstX + kPitchX * column, -100 - kPitchY * row, kWidth, kHeight);
                 // rectAt() set the pivot to the top middle along with the anchor. Moving the
                 // pivot to the top left makes x the button's left edge, which is what firstX was
                 // computed for.
                 rect["pivot"] = vec(0, 1);
                 return rect;
             }(),
             image(kButtonColour, "LevelOpen"),
             {{"type", "Button"},
              {"onClick", Json::array({action("LevelPanel", "LoadScene", "ChangeToScene",
                                              "Level" + std::to_string(n))})}},
             {{"type", "ButtonSound"}, {"sound", "Click"}}},
            {object(name + "Yazi", {upperPart, text(std::to_string(n), 28)})}));
    }
    children.push_back(back(s, "LevelPanel"));
    // Fits under the grid with little to spare: the sixth row ends 100 + 86 * 5 + 76 = 606 below
    // the top, and this strip begins at 640 on a canvas 720 high.
    children.push_back(trainingLevels(s));
    Json changer = {{"type", "LoadScene"},
                    {"UseLevelSystem", true},
                    {"kilittexture", "LevelLocked"},
                    {"Leveller", buttons}};
    return panel("LevelPanel", {changer}, children);
}

// One item of the shop: its button, lock and information panel.
struct ShopItem {
    // The root of many names: the tile "Item_" + id, the panel "Info_" + id, the sprite "Item" +
    // id and the method id + "Sec". Changing it changes them all.
    const char* id;
    // Both the id of the lock's object and the field of EnvanterSecim that refers to it. Null for
    // an item that has no lock.
    const char* lock;
    // A key of the items table, shared by a whole kind of item. The same key with "_info" added
    // gives the kind's description.
    const char* name;
    // Fills {n} in the name, so "sword" with 2 names the second sword. It is 0 for items that are
    // not one of a numbered series.
    int number;
    // Damage and defence go into the information panel's behaviour as the values it displays.
    int damage;
    int defence;
};

// In the order of the shop's flags; pair 3 serves swords 6 to 8 and shields 6 and 7.
constexpr ShopItem kShopItems[] = {
    {"Kilic1", nullptr, "sword", 1, 0, 0},
    {"Kilic2", "Kilit2", "sword", 2, 40, 0},
    {"Kilic3", "Kilit3", "sword", 3, 75, 0},
    {"Kilic4", "Kilit4", "sword", 4, 100, 0},
    {"Kilic5", "Kilit5", "sword", 5, 200, 0},
    {"Kilic6", "Kilit11", "sword", 6, 5, 0},
    {"Kilic7", "Kilit12", "sword", 7, 10, 0},
    {"Kilic8", "Kilit13", "sword", 8, 16, 0},
    {"Armor1", nullptr, "armour", 1, 0, 0},
    {"Armor2", "Kilit16", "armour", 2, 0, 1000},
    {"Armor3", "Kilit15", "armour", 3, 0, 2000},
    {"Kalkan1", nullptr, "shield", 1, 0, 0},
    {"Kalkan2", "Kilit6", "shield", 2, 0, 4},
    {"Kalkan3", "Kilit7", "shield", 3, 0, 6},
    {"Kalkan4", "Kilit8", "shield", 4, 0, 8},
    {"Kalkan5", "Kilit9", "shield", 5, 0, 10},
    {"Kalkan6", "KilitKalkan6", "shield", 6, 0, 1},
    {"Kalkan7", "KilitKalkan7", "shield", 7, 0, 2},
    {"Yay1", nullptr, "bow", 1, 95, 0},
    {"Yay2", "KilitYay", "bow", 2, 160, 0},
    {"Yay3", "Kilit14", "bow", 3, 160, 0},
    {"Bozkurt", "Kilit10", "wolf", 0, 50, 0},
    {"Sifa", nullptr, "potion", 0, 0, 0},
    {"Ok", nullptr, "arrows", 0, 0, 0},
};

Json infoPanel(const Strings& s, const ShopItem& item) {
    std::string panelName = std::string("Info_") + item.id;
    // The five lines are 46 high and 54 apart, from -8 down to -224, so the last one ends at -270
    // inside a panel 300 high.
    auto line = [&](const char* part, double y) {
        return object(panelName + "_" + part, {rectAt(0, 1, 10, y, 340, 46), text("", 22)});
    };
    // A number's caption on the left, the number the panel's refresh writes on the right.
    auto caption = [&](const char* part, const char* key, double y) {
        // The caption adds "Yazi" to the id that number() uses for the same part. The behaviour's
        // references point at the number, so its writing leaves the caption alone.
        return object(panelName + "_" + part + "Yazi",
                      {rectAt(0, 1, 10, y, 200, 46),
                       text("", 22),
                       {{"type", "LocalizedText"}, {"text", s.entry("items", key)}}});
    };
    auto number = [&](const char* part, double y) {
        return object(panelName + "_" + part, {rectAt(0, 1, 210, y, 140, 46), text("", 22)});
    };
    Json info = {{"type", "WeaponsInfoGet"}};
    // The two fields() calls write to the same component and so need different field names. This
    // one gives the numbered item name; the later one gives the description, which is the same for
    // all items of a kind.
    s.fields(info, "items", item.name, item.number,
             {"itemNameTr", "itemNameEng", "itemNameRus", "itemNameEsp", "itemNameArb", "itemNameUrdu"});
    info["InfoText"] = {{"ref", panelName + "_Info"}};
    info["DamageText"] = {{"ref", panelName + "_Damage"}};
    // Only the values are stored here. The text widgets start empty and get their content when the
    // tile's press calls ChangeTextDisplay.
    info["DamageValue"] = item.damage;
    info["DefenceValue"] = item.defence;
    info["DefenceText"] = {{"ref", panelName + "_Defence"}};
    info["ItemNameText"] = {{"ref", panelName + "_Name"}};
    info["ItemNameHeaderText"] = {{"ref", panelName + "_Header"}};
    s.fields(info, "items", std::string(item.name) + "_info", 0, {"Tr", "Eng", "Rus", "Esp", "Arb", "Urdu"});
    // All these panels share one place at the right of the shop, so at most one may be visible.
    // They start hidden, and a press on a tile shows its own.
    return inactive(
        object(panelName, {rectAt(1, 1, -20, -130, 360, 300), image({0.15, 0.12, 0.08, 0.9}), info},
               {line("Header", -8), line("Name", -62), line("Info", -116), caption("Damage", "damage", -170),
                number("Damage", -170), caption("Defence", "defence", -224), number("Defence", -224)}));
}

// A tile's price at its foot, a coin beside the number; the board hides it for what is not sold.
Json priceTag(const std::string& id) {
    Json number = text("", 16);
    number["color"] = Json::array({1, 0.85, 0.2, 1});
    // The coin is a child of the number, so hiding the price hides both. It is 16 wide and starts
    // 16 left of the number's box, so the two just touch.
    return object("Item_" + id + "_Fiyat", {rectAt(0.5, 0, 10, 2, 60, 22), number},
                  {object("Item_" + id + "_FiyatSimge",
                          {rectAt(0, 0.5, -16, 0, 16, 16), image({1, 0.85, 0.2, 1}, "coin")})});
}

// A gold band over the tile of an item a level equips.
Json equippedMark(const Strings& s, const std::string& id) {
    Json label = text("", 12);
    label["color"] = Json::array({0.15, 0.1, 0.02, 1});
    // Starts hidden; the shop board holds a reference to it in "equippedMarks".
    return inactive(object(
        "Item_" + id + "_Kusanildi", {rectAt(0.5, 1, 0, 0, 100, 20), image({1, 0.8, 0.25, 0.95})},
        {object("Item_" + id + "_KusanildiYazi",
                {filling(), label, {{"type", "LocalizedText"}, {"text", s.entry("items", "equipped")}}})}));
}

Json shopPanel(const Strings& s) {
    // The panel carries two behaviours. EnvanterSecim receives the presses, and when money runs
    // short its handler calls ShopBoard, which holds the reference to the notice.
    Json shop = {{"type", "EnvanterSecim"},
                 {"onShortOfMoney", Json::array({action("ShopPanel", "ShopBoard", "ShowNotice")})}};
    // "items", "prices" and "equippedMarks" are parallel lists in the order of kShopItems. The
    // loop below pushes to all three for each item, and skipping one for some item would shift
    // every later entry.
    Json board = {{"type", "ShopBoard"},
                  {"items", Json::array()},
                  {"prices", Json::array()},
                  {"equippedMarks", Json::array()},
                  {"notice", {{"ref", "ParaYetmedi"}}}};
    List children;
    int index = 0;
    for (const ShopItem& item : kShopItems) {
        std::string id = item.id;
        // A tap highlights the item and shows its panel alone, its numbers refreshed.
        Json onClick = Json::array({action("ShopPanel", "EnvanterSecim", id + "Sec")});
        // Compares addresses, so both loops must go by reference over the same array; a copied
        // item would never equal itself and its own panel would be hidden as well. With 24 items,
        // a press hides 23 panels.
        for (const ShopItem& other : kShopItems)
            if (&other != &item) onClick.push_back(setActive(std::string("Info_") + other.id, false));
        // The panel is shown first and its texts are refreshed after that, so the refresh runs on
        // an active object.
        onClick.push_back(setActive("Info_" + id, true));
        onClick.push_back(action("Info_" + id, "WeaponsInfoGet", "ChangeTextDisplay"));
        board["items"].push_back(id + "Sec");
        board["prices"].push_back({{"ref", "Item_" + id + "_Fiyat"}});
        board["equippedMarks"].push_back({{"ref", "Item_" + id + "_Kusanildi"}});
        List parts = {
            object("Item_" + id + "_Yazi",
                   {filling(),
                    text("", 16),
                    {{"type", "LocalizedText"}, {"text", s.inlined("items", item.name, item.number)}}}),
            priceTag(id), equippedMark(s, id)};
        // The item's picture above its name (content/sprites/ItemNAME.png, drawn by tools/spritegen).
        Json icon = image({1, 1, 1, 1}, ("Item" + id).c_str());
        // Keeps the picture from taking the press meant for the tile under it.
        icon["raycastTarget"] = false;
        // Put in front of the other parts, so the name, the price and the equipped band are drawn
        // over the picture.
        parts.insert(parts.begin(), object("Item_" + id + "_Simge", {rectAt(0.5, 1, 0, -6, 64, 64), icon}));
        // The lock comes last and covers the whole tile, above the other parts. It lets presses
        // through, so a locked item can still be tapped to see its information.
        if (item.lock) {
            parts.push_back(object(item.lock, {filling(), [] {
                                                   Json lock = image({1, 1, 1, 1}, "Lock");
                                                   lock["raycastTarget"] = false;
                                                   return lock;
                                               }()}));
            shop[item.lock] = {{"ref", item.lock}};
        }
        // Eight tiles to a row, 108 apart: index 9 ("Armor2") gets column 1 and row 1, so x = 128
        // and y = -208. The 24 items fill three rows ending at -416; a 25th would open a fourth
        // row at -424 and overlap the notice at -440.
        int column = index % 8;
        int row = index / 8;
        ++index;
        children.push_back(button("Item_" + id, rectAt(0, 1, 20 + 108 * column, -100 - 108 * row, 100, 100),
                                  onClick, parts, {0.45, 0.35, 0.2, 0.95}));
    }
    for (const ShopItem& item : kShopItems)
        children.push_back(infoPanel(s, item));
    // The three pairs of select and buy buttons, each under the one before.
    for (int pair = 1; pair <= 3; ++pair) {
        // The first pair has no number: "SecimButton", then "SecimButton2" and "SecimButton3". The
        // same strings serve as ids and as the fields of EnvanterSecim.
        std::string suffix = pair == 1 ? "" : std::to_string(pair);
        // Gives -450, -520 and -590. The information panel above ends at -430, and the buttons are
        // 60 high, so there is a gap of 10 between pairs.
        double y = -380 - 70.0 * pair;
        // The board is refreshed after Secim, so that it reads the choice just made and not the
        // one before.
        children.push_back(labelled(s, "SecimButton" + suffix, rectAt(1, 1, -200, y, 170, 60),
                                    Json::array({action("ShopPanel", "EnvanterSecim", "Secim"),
                                                 action("ShopPanel", "ShopBoard", "Refresh")}),
                                    "Select", 22));
        // The method's name has a dotless letter in it. Swapping in a plain i, or saving the file
        // in another encoding, would change the string in the scene.
        children.push_back(labelled(s, "SatinAlButton" + suffix, rectAt(1, 1, -20, y, 170, 60),
                                    Json::array({action("ShopPanel", "EnvanterSecim", "SatınAl")}), "Buy",
                                    22));
        shop["SecimButton" + suffix] = {{"ref", "SecimButton" + suffix}};
        shop["SatinAlButton" + suffix] = {{"ref", "SatinAlButton" + suffix}};
    }
    // Under the tiles, for a moment after a buy the purse cannot pay.
    Json notice = text("", 22);
    notice["color"] = Json::array({1, 0.45, 0.35, 1});
    children.push_back(inactive(
        object("ParaYetmedi", {rectAt(0, 1, 20, -440, 856, 50), image({0.1, 0.05, 0.03, 0.9})},
               {object("ParaYetmediYazi",
                       {filling(),
                        notice,
                        {{"type", "LocalizedText"}, {"text", s.entry("items", "not_enough_money")}}})})));
    children.push_back(back(s, "ShopPanel"));
    // Both behaviours are copied into the panel here, so every reference has to be in them by now;
    // a field set later would not reach the scene.
    return panel("ShopPanel", {shop, board}, children);
}

Json heroPanel(const Strings& s) {
    // The portraits carry their own colours.
    auto portrait = [](const char* name, const List& children = {}) {
        // The name is both the object's id and its sprite. The three portraits share one place, as
        // do the three nameplates, so they cover one another unless just one of each is active.
        return object(name, {centred(0, 40, 240, 320), image({1, 1, 1, 1}, name)}, children);
    };
    auto nameplate = [&](const char* name, const char* hero) {
        return object(name, localizedText(s, centred(0, -150, 300, 50), "names", hero, 32));
    };
    auto heroes = [](const char* method) { return Json::array({action("HeroPanel", "Choosen", method)}); };
    // Every reference here names an object built below on the same panel, so renaming one means
    // changing both places.
    Json chooser = {{"type", "Choosen"},
                    {"SecimButton", {{"ref", "HeroSecim"}}},
                    {"Tarvans", {{"ref", "Tarvans"}}},
                    {"Selvars", {{"ref", "Selvars"}}},
                    {"Kemrins", {{"ref", "Kemrins"}}},
                    {"loadLevel", "Menu"},
                    {"Yay1", {{"ref", "HeroYay1"}}},
                    {"Yay2", {{"ref", "HeroYay2"}}},
                    {"TarvanText", {{"ref", "TarvanText"}}},
                    {"SelvarText", {{"ref", "SelvarText"}}},
                    {"KemrinText", {{"ref", "KemrinText"}}},
                    {"KemrinKilit", {{"ref", "KemrinKilit"}}}};
    // The lock lies over the portrait and takes no presses. It starts hidden, and Choosen reaches
    // it through "KemrinKilit".
    Json lock = image({1, 1, 1, 1}, "Lock");
    lock["raycastTarget"] = false;
    return panel(
        "HeroPanel", {chooser},
        {title(s, "KahramanBaslik", "ui", "ChooseHero"), portrait("Tarvans"), portrait("Selvars"),
         // The lock sits on Kemrin's portrait, so paging past him takes it away with him.
         portrait("Kemrins", {inactive(object("KemrinKilit", {centred(0, 0, 120, 120), lock},
                                              {label("KemrinKilitYazi", s.entry("ui", "Locked"), 22)}))}),
         object("HeroYay1", {centred(170, 40, 50, 140), image({0.5, 0.35, 0.15, 1}, "Bow1")}),
         object("HeroYay2", {centred(170, 40, 50, 140), image({0.35, 0.3, 0.3, 1}, "Bow2")}),
         nameplate("TarvanText", "Tarvan"), nameplate("SelvarText", "Selvar"),
         nameplate("KemrinText", "Kemrin"),
         button("HeroSol", centred(-300, 40, 80, 80), heroes("ButtonSol"),
                {object("HeroSolYazi", {filling(), text("<", 40)})}),
         button("HeroSag", centred(300, 40, 80, 80), heroes("ButtonSag"),
                {object("HeroSagYazi", {filling(), text(">", 40)})}),
         labelled(s, "HeroSecim", centred(0, -230, 240, 70), heroes("Secim"), "Select"),
         back(s, "HeroPanel")});
}

Json optionsPanel(const Strings& s) {
    struct Language {
        const char* button;
        const char* method;
        // Both the id of the bar under the button and the field of the Dil behaviour that refers
        // to it; languageMenu() repeats these six codes and has to agree with this table.
        const char* indicator;
        const char* name; // of the names table: each language by its own name, whatever the one shown
    };
    const Language languages[] = {
        {"DilTurkce", "Turkce", "TR", "Turkish"},      {"DilEnglish", "ingilizce", "EN", "English"},
        {"DilArapca", "Arapca", "AR", "Arabic"},       {"DilRusca", "Rusca", "RU", "Russian"},
        {"DilSpanish", "ispanyolca", "SP", "Spanish"}, {"DilUrduca", "Urduca", "UR", "Urdu"}};
    // The object and its component are both called "Dil". The object is built by languageMenu() at
    // the root of the scene, not on this panel.
    auto dil = [](const char* method) { return Json::array({action("Dil", "Dil", method)}); };
    auto rowLabel = [&](const std::string& name, double y, const std::string& table, const std::string& key) {
        return object(name, {centred(-330, y, 300, 36),
                             text("", 22),
                             {{"type", "LocalizedText"}, {"text", s.entry(table, key)}}});
    };
    List children = {title(s, "AyarlarBaslik", "Options", "Options"),
                     rowLabel("DilYazi", 200, "ui", "Language")};
    // The middle of the first button. Six steps of 116 put the middles at -290, -174, -58, 58, 174
    // and 290, even about the centre, with 6 between buttons 110 wide. Adding a language means
    // choosing a new start.
    double x = -290;
    for (const Language& l : languages) {
        children.push_back(
            button(l.button, centred(x, 150, 110, 44), dil(l.method),
                   {object(std::string(l.button) + "Yazi", localizedText(s, filling(), "names", l.name, 18))},
                   {0.25, 0.25, 0.3, 1}));
        // A thin bar just under the button, whose lower edge is at 128; the bar reaches from 125
        // to 119.
        children.push_back(inactive(object(l.indicator, {centred(x, 122, 110, 6), image({1, 0.8, 0.2, 1})})));
        x += 116;
    }
    children.push_back(button("DilSol", centred(-385, 150, 44, 44), dil("Sol"),
                              {object("DilSolYazi", {filling(), text("<", 24)})}, {0.25, 0.25, 0.3, 1}));
    children.push_back(button("DilSag", centred(385, 150, 44, 44), dil("Sag"),
                              {object("DilSagYazi", {filling(), text(">", 24)})}, {0.25, 0.25, 0.3, 1}));

    children.push_back(rowLabel("JoystikYazi", 70, "ui", "DynamicJoystick"));
    Json check = image({0.2, 0.9, 0.3, 1});
    // The id "Toggle" is what the Dil behaviour's "MyToggle" refers to. The mark is a child that
    // the widget reaches through "graphic".
    children.push_back(object("Toggle",
                              {centred(0, 70, 44, 44),
                               image({0.35, 0.35, 0.4, 1}),
                               {{"type", "Toggle"},
                                {"isOn", true},
                                {"graphic", {{"ref", "ToggleIsaret"}}},
                                {"onValueChanged", dil("DinamikJoystikAcik")}}},
                              {object("ToggleIsaret", {centred(0, 0, 32, 32), check})}));

    auto slider = [](const std::string& name, double y, double from, double to, double value, Json onChange) {
        // Both anchors are on the left edge and the width is zero, so the bar has no extent of its
        // own and leaves it to the Slider, which holds it as "fillRect".
        Json fill = {{"type", "RectTransform"},
                     {"anchorMin", vec(0, 0)},
                     {"anchorMax", vec(0, 1)},
                     {"anchoredPosition", vec(0, 0)},
                     {"sizeDelta", vec(0, 0)}};
        Json widget = {{"type", "Slider"},
                       {"minValue", from},
                       {"maxValue", to},
                       {"value", value},
                       {"fillRect", {{"ref", name + "Dolgu"}}},
                       {"onValueChanged", std::move(onChange)}};
        return object(name, {centred(100, y, 360, 22), image({0.35, 0.35, 0.4, 1}), widget},
                      {object(name + "Dolgu", {fill, image({0.3, 0.6, 1, 1})})});
    };
    children.push_back(rowLabel("SesYazi", 10, "Options", "Volume"));
    // The handler calls the "Settings" object, which menu() builds outside the canvas and which
    // refers back to this slider by its id.
    children.push_back(
        slider("VolumeSlider", 10, 0, 1, 0, Json::array({action("Settings", "Volume", "VolumeControl")})));
    children.push_back(rowLabel("HassasiyetYazi", -50, "Options", "Sensitivity"));
    children.push_back(
        slider("SensitivitySlider", -50, 1, 10, 1,
               Json::array({action("Settings", "CameraSensivity", "CameraSensivityControl")})));
    children.push_back(object("SensitivityValue", {centred(320, -50, 60, 36), text("", 22)}));

    // Returns the name and the components, not a finished object, so the caller can still add a
    // behaviour before or after the Dropdown. The caller must also create the child named with
    // "Yazi", which "captionText" already refers to.
    auto dropdown = [](const std::string& name, double y, Json widget) {
        widget["type"] = "Dropdown";
        widget["captionText"] = {{"ref", name + "Yazi"}};
        List components = {centred(100, y, 360, 40), image({0.35, 0.35, 0.4, 1}), widget};
        return std::pair{name, components};
    };
    children.push_back(rowLabel("KaliteYazi", -110, "Options", "Quality"));
    {
        // The braces keep these two names local, so the language drop-down below can use them
        // again.
        auto [name, components] =
            dropdown("QualityDropdown", -110,
                     {{"value", 2},
                      {"onValueChanged", Json::array({action("Settings", "Quality", "SetQualityLevel")})}});
        // Before the drop-down, which starts with the labels already there.
        Json names = Json::array();
        // The order sets the index of each option. The value 2 above therefore starts the
        // drop-down on "QualityMedium", counting from 0.
        for (const char* level : {"QualityVeryLow", "QualityLow", "QualityMedium", "QualityHigh",
                                  "QualityVeryHigh", "QualityUltra"})
            names.push_back(s.entry("Options", level));
        Json localized = {{"type", "LocalizedOptions"}, {"options", names}};
        // The components are rectangle, image and Dropdown, so position 2 is right before the
        // Dropdown. Another component added ahead of it in dropdown() would shift this position.
        components.insert(components.begin() + 2, localized);
        children.push_back(
            object(name, components, {object(name + "Yazi", {centred(0, 0, 340, 34), text("", 18)})}));
    }
    children.push_back(rowLabel("MenuDiliYazi", -170, "Options", "MenuLanguage"));
    {
        auto [name, components] = dropdown("LanguageDropdown", -170, Json::object());
        // Added after the Dropdown, unlike the quality labels. Its one key stands for the
        // language's own name.
        components.push_back(
            {{"type", "LocalizationDropdown"}, {"m_Languages", s.entry("Options", "LanguageName")}});
        children.push_back(
            object(name, components, {object(name + "Yazi", {centred(0, 0, 340, 34), text("", 18)})}));
    }
    children.push_back(
        button("KontrollerButon", centred(0, -240, 300, 54),
               Json::array({setActive("OptionsPanel", false), setActive("ControlsPanel", true)}),
               {label("KontrollerButonYazi", s.entry("Options", "Controls"), 24)}));
    children.push_back(back(s, "OptionsPanel"));
    return panel("OptionsPanel", {}, children);
}

// The language menu on an object of its own, early in the file: it writes the first start's defaults
// (the volume among them) and sets the language before the volume, the item texts and the drop-down start.
Json languageMenu() {
    // Refers to objects inside the options panel, which come later in the file; references go by
    // id, so the order of the two does not matter for them.
    Json chooser = {{"type", "Dil"}, {"MyToggle", {{"ref", "Toggle"}}}};
    for (const char* indicator : {"TR", "EN", "AR", "RU", "SP", "UR"})
        chooser[indicator] = {{"ref", indicator}};
    return object("Dil", {chooser});
}

// Money, potions and arrows, over every screen.
List purse() {
    // The names are what the behaviours on "Managers" refer to. Each line shows 0 until its
    // manager writes to it.
    auto line = [](const char* name, double y, std::array<double, 4> colour) {
        Json t = text("0", 26);
        t["alignment"] = "UpperRight";
        t["color"] = Json::array({colour[0], colour[1], colour[2], colour[3]});
        return object(name, {rectAt(1, 1, -30, y, 200, 32), t});
    };
    return {line("MoneyText", -20, {1, 0.85, 0.2, 1}), line("PotionText", -54, {0.9, 0.3, 0.3, 1}),
            line("ArrowText", -88, {0.9, 0.9, 0.9, 1})};
}

Json cameraStates() {
    Json states = Json::array();
    for (const char* name : {"Walk", "Run", "Aim", "Dead", "Ride", "RideAim", "SwimAim"})
        states.push_back({{"name", name}});
    // The camera sensitivity behaviour on "Settings" refers to this list by its id.
    return object("CameraStates", {{{"type", "CameraStateList"}, {"states", states}}});
}

Json menu(const std::map<std::string, Json>& tables, const Json& bindings, const Json& storeLinks) {
    Strings s(tables, "Menu");
    List canvasChildren = {mainPanel(s, storeLinks), levelPanel(s), shopPanel(s), heroPanel(s),
                           optionsPanel(s)};
    // Without bindings the controls screen is left out. It goes back to the options and not to the
    // main panel, hence its own handler list.
    if (!bindings.is_null())
        canvasChildren.push_back(
            controls(s, bindings, "ControlsPanel", true,
                     Json::array({setActive("ControlsPanel", false), setActive("OptionsPanel", true)})));
    // Added after all the screens, so that the opaque panels do not cover these lines.
    for (Json& line : purse())
        canvasChildren.push_back(std::move(line));

    Json objects = Json::array();
    objects.push_back({{"id", "Main Camera"},
                       {"name", "Main Camera"},
                       {"tag", "MainCamera"},
                       {"transform", {{"position", {0, 1.6, -6}}}},
                       {"components",
                        {{{"type", "Camera"}, {"fieldOfView", 55}},
                         {{"type", "MenuCamControl"}, {"currentMount", {{"ref", "KameraNoktasi"}}}}}}});
    objects.push_back(
        {{"id", "KameraNoktasi"}, {"name", "KameraNoktasi"}, {"transform", {{"position", {0, 1.8, -5}}}}});
    // Three behaviours on one object, each holding a reference to its line of the purse on the
    // canvas.
    objects.push_back(
        object("Managers", {{{"type", "MoneyManager"}, {"moneyText", {{"ref", "MoneyText"}}}},
                            {{"type", "CanManager"}, {"canText", {{"ref", "PotionText"}}}},
                            {{"type", "ArrowManager"}, {"ArrowText", {{"ref", "ArrowText"}}}}}));
    objects.push_back(object(
        "Music", {{{"type", "AudioSource"}, {"clip", "MenuTheme"}, {"loop", true}, {"playOnAwake", true}}}));
    objects.push_back(cameraStates());
    objects.push_back(languageMenu());
    // The volume behaviour ties the slider to the audio source on "Music". These follow the
    // language menu in the file because they read what it writes at the first start.
    objects.push_back(object(
        "Settings", {{{"type", "Volume"}, {"sd", {{"ref", "VolumeSlider"}}}, {"As", {{"ref", "Music"}}}},
                     {{"type", "CameraSensivity"},
                      {"sensivitySlider", {{"ref", "SensitivitySlider"}}},
                      {"cameraState", {{"ref", "CameraStates"}}},
                      {"currentSensivityText", {{"ref", "SensitivityValue"}}}},
                     {{"type", "Quality"}, {"qualityDropdown", {{"ref", "QualityDropdown"}}}}}));
    objects.push_back(
        object("MenuCanvas", {{{"type", "Canvas"}, {"referenceResolution", {1280, 720}}}}, canvasChildren));
    // Last in the file, so every screen's behaviours have started before their panels hide.
    Json hide = Json::array();
    // The main panel is missing here because it is the screen the menu opens with, and the
    // controls panel because it is already inactive in the file.
    for (const char* screen : {"LevelPanel", "ShopPanel", "HeroPanel", "OptionsPanel"})
        hide.push_back(setActive(screen, false));
    objects.push_back(
        object("MenuAcilis", {{{"type", "RunOnStart"}, {"Active", true}, {"time", 0}, {"OnStart", hide}}}));
    return {{"objects", objects}};
}

Json splash() {
    // "loadLevel" has to be the name under which buildMenuScenes() stores the menu scene.
    return {{"objects",
             {{{"id", "Main Camera"},
               {"name", "Main Camera"},
               {"tag", "MainCamera"},
               {"components", {{{"type", "Camera"}}}}},
              object("SplashCanvas", {{{"type", "Canvas"}, {"referenceResolution", {1280, 720}}}},
                     // Only the picture fades, so it carries the whole splash.
                     {object("SplashImage", {filling(), image({1, 1, 1, 1}, "Splash")})}),
              object("Splash", {{{"type", "SplashFade"},
                                 {"splashImage", {{"ref", "SplashImage"}}},
                                 {"loadLevel", "Menu"}}})}}};
}

} // namespace

void buildMenuScenes(const std::map<std::string, Json>& tables, const Json& bindings, const Json& storeLinks,
                     std::map<std::string, Json>& scenes) {
    // Sets just these two entries, replacing any already there, and leaves the map's other scenes
    // as they are.
    scenes["Splash"] = splash();
    scenes["Menu"] = menu(tables, bindings, storeLinks);
}

Json controlsHelp(const std::map<std::string, Json>& tables, const Json& bindings, const std::string& scene,
                  Json back) {
    // The list is the same as the menu's but has no rebind buttons, and "ControlsHelp" in front of
    // its ids. It comes back inactive, so the scene that embeds it has to show it, and the
    // handlers passed as back have to hide it again. The temporary Strings lasts until the call
    // returns, which is enough, since the result keeps no reference to it.
    return controls(Strings(tables, scene), bindings, "ControlsHelp", false, std::move(back));
}

} // namespace steppe::levelgen
