/*
 * Replays a JSON list of input and window events through SDL's own event queue, so that they reach
 * the program by the same path as real ones. Construction reads the file and checks each entry in
 * turn, and the first bad one throws. After that, each `pushDue` call turns the entries that have
 * come due into SDL events. The replay goes forward once through the list, which must therefore be
 * in frame order.
 */
#include "render/SdlEventScript.h"

#include "render/Window.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace steppe {

using Json = nlohmann::json;

// `next` is the index of the first entry not yet pushed. It only grows, so an entry is never
// replayed.
struct SdlEventScript::Impl {
    Json entries;
    size_t next = 0;
};

namespace {

// The index counts from 0, so the first entry in the file is reported as "sdl event 0". The
// constructor puts the file's path in front.
void need(bool condition, size_t index, const std::string& message) {
    if (!condition) throw std::runtime_error("sdl event " + std::to_string(index) + ": " + message);
}

// The order of the tests matters: `[]` on a const Json object must not be given a key that is
// absent, so `contains` comes first.
bool number(const Json& body, const char* name) {
    return body.is_object() && body.contains(name) && body[name].is_number();
}

// Throws on the first rule broken. `push` reads the required fields without testing for them, so a
// field it newly relies on needs its test here.
void check(const Json& entry, size_t index, int64_t previousFrame) {
    need(entry.is_object() && entry.contains("frame") && entry["frame"].is_number_integer() &&
             entry["frame"].get<int64_t>() >= 1,
         index, "needs a \"frame\" from 1");
    // Equal frames are allowed: 5, 5, 7 passes, while 5, 4 throws at the second entry.
    need(entry["frame"].get<int64_t>() >= previousFrame, index, "events must be in frame order");
    // Two members are the frame and the event itself; the third is allowed only for a key with its
    // "down". So no entry can match two branches below.
    need(entry.size() == 2 || (entry.size() == 3 && entry.contains("key") && entry.contains("down")), index,
         "an event is a frame and one thing");
    if (entry.contains("key")) {
        need(entry["key"].is_string() &&
                 SDL_GetKeyFromName(entry["key"].get<std::string>().c_str()) != SDLK_UNKNOWN,
             index, "unknown key");
        need(!entry.contains("down") || entry["down"].is_boolean(), index, "\"down\" is true or false");
    } else if (entry.contains("mouseMotion")) {
        need(number(entry["mouseMotion"], "x") && number(entry["mouseMotion"], "y"), index,
             "needs \"x\" and \"y\"");
    } else if (entry.contains("mouseButton")) {
        const Json& b = entry["mouseButton"];
        need(number(b, "x") && number(b, "y") && b.contains("down") && b["down"].is_boolean(), index,
             "needs \"x\", \"y\" and \"down\"");
    } else if (entry.contains("finger")) {
        const Json& f = entry["finger"];
        need(number(f, "x") && number(f, "y") && f.contains("phase") && f["phase"].is_string(), index,
             "needs \"phase\", \"x\" and \"y\"");
    } else if (entry.contains("controllerAxis")) {
        const Json& a = entry["controllerAxis"];
        need(a.is_object() && a.contains("axis") && a["axis"].is_string() && number(a, "value"), index,
             "needs \"axis\" and \"value\"");
    } else if (entry.contains("controllerButton")) {
        const Json& b = entry["controllerButton"];
        need(number(b, "button") && b.contains("down") && b["down"].is_boolean(), index,
             "needs \"button\" and \"down\"");
    } else if (entry.contains("resize")) {
        need(number(entry["resize"], "width") && number(entry["resize"], "height"), index,
             "needs \"width\" and \"height\"");
    } else if (entry.contains("focus")) {
        need(entry["focus"].is_boolean(), index, "\"focus\" is true or false");
    } else {
        need(entry.contains("quit"), index, "unknown event");
    }
}

// A missing name, or a string other than "right" and "middle", gives the left button.
Uint8 buttonNamed(const Json& body) {
    std::string name = body.value("button", "left");
    return name == "right" ? SDL_BUTTON_RIGHT : name == "middle" ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT;
}

// Tests the kinds in the same order as `check`. The event starts zeroed, so fields a branch leaves
// alone are 0.
void push(const Json& entry, Window& window) {
    SDL_Event e{};
    const Uint32 windowId = window.sdlWindowId();
    if (entry.contains("key")) {
        bool down = entry.value("down", true);
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = windowId;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDL_GetKeyFromName(entry["key"].get<std::string>().c_str());
        // The scancode is looked up from the key through the current keyboard layout, so both
        // fields describe the same key.
        e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    } else if (entry.contains("mouseMotion")) {
        const Json& m = entry["mouseMotion"];
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId;
        e.motion.x = m["x"].get<int>();
        e.motion.y = m["y"].get<int>();
        // The relative motion is not worked out from the previous position; without "xrel" and
        // "yrel" it is 0.
        e.motion.xrel = m.value("xrel", 0);
        e.motion.yrel = m.value("yrel", 0);
    } else if (entry.contains("mouseButton")) {
        const Json& b = entry["mouseButton"];
        bool down = b["down"].get<bool>();
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = windowId;
        e.button.button = buttonNamed(b);
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = b["x"].get<int>();
        e.button.y = b["y"].get<int>();
    } else if (entry.contains("finger")) {
        const Json& f = entry["finger"];
        std::string phase = f["phase"];
        // Any phase other than "down" and "up" counts as motion.
        e.type = phase == "down" ? SDL_FINGERDOWN : phase == "up" ? SDL_FINGERUP : SDL_FINGERMOTION;
        e.tfinger.touchId = 1;
        // Fingers held at the same time need different ids to be told apart; without one the id is
        // 0.
        e.tfinger.fingerId = f.value("id", 0);
        e.tfinger.x = f["x"].get<float>();
        e.tfinger.y = f["y"].get<float>();
        e.tfinger.pressure = 1;
    } else if (entry.contains("controllerAxis")) {
        const Json& a = entry["controllerAxis"];
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis =
            static_cast<Uint8>(SDL_GameControllerGetAxisFromString(a["axis"].get<std::string>().c_str()));
        e.caxis.value = static_cast<Sint16>(a["value"].get<int>());
    } else if (entry.contains("controllerButton")) {
        const Json& b = entry["controllerButton"];
        bool down = b["down"].get<bool>();
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = b["button"].get<Uint8>();
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    } else if (entry.contains("resize")) {
        // The real window changes size; its own event follows when the display has done it.
        window.resizeTo(entry["resize"]["width"].get<int>(), entry["resize"]["height"].get<int>());
        // This event carries the requested size at once, without waiting for the display.
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId;
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        e.window.data1 = entry["resize"]["width"].get<int>();
        e.window.data2 = entry["resize"]["height"].get<int>();
    } else if (entry.contains("focus")) {
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId;
        e.window.event =
            entry["focus"].get<bool>() ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    } else {
        // Only "quit" is left here, and its value is not read: even `false` quits.
        e.type = SDL_QUIT;
    }
    // SDL copies the event into its queue, so the local may go out of scope.
    SDL_PushEvent(&e);
}

} // namespace

SdlEventScript::SdlEventScript(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot read");
    // With exceptions turned off, malformed text gives a discarded value. That is not an array
    // either, so the test below catches both cases.
    impl_->entries = Json::parse(in, nullptr, false);
    if (!impl_->entries.is_array())
        throw std::runtime_error(file.string() + ": a list of events is expected");
    int64_t previous = 1;
    for (size_t i = 0; i < impl_->entries.size(); ++i) {
        try {
            check(impl_->entries[i], i, previous);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(file.string() + ": " + e.what());
        }
        previous = impl_->entries[i]["frame"].get<int64_t>();
    }
}

// Defined here, where `Impl` is complete, because destroying the owning pointer needs its full
// type.
SdlEventScript::~SdlEventScript() = default;

// Entries from skipped frames are caught up. With frames 2, 2 and 5, a call for frame 3 pushes the
// first two and a call for 5 pushes the last. The loop stops at the first later entry, which is
// right only because the list is in order.
void SdlEventScript::pushDue(int frame, Window& window) {
    while (impl_->next < impl_->entries.size() &&
           impl_->entries[impl_->next]["frame"].get<int64_t>() <= frame)
        push(impl_->entries[impl_->next++], window);
}

} // namespace steppe
