/*
 * Opens an SDL window with an OpenGL context, turns SDL's event queue into calls on an
 * InputFeeder, and reads drawn frames back as pixels or a PNG. The cached drawable size ties these
 * together: it is measured at construction and again on each size change, and it scales mouse and
 * finger positions as well as sizing the readback. pumpEvents creates the feeder on its first
 * call, so motionTaken does nothing before that. Pixels come from the back buffer, so a frame has
 * to be read after drawing and before swap.
 */
#include "render/Window.h"

#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "render/FrameRate.h"
#include "render/InputFeeder.h"
#include "render/Renderer.h"
#include "render/WindowLibraries.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>

namespace steppe {

struct Window::Impl {
    // Raw SDL handles with no cleanup of their own: ~Window releases them, and the constructor
    // does so itself when it fails partway.
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    std::unique_ptr<InputFeeder> feeder;
    // Only compared, to notice that pumpEvents was given a world with another Input.
    const Input* feederInput = nullptr;
    int width = 0, height = 0;

    void measure() { SDL_GL_GetDrawableSize(window, &width, &height); }

    // Window points to drawable pixels, y up as the game's screen has it.
    Vec2 toScreen(int x, int y) const {
        // Starts at 1 and is clamped below, so a zero window size cannot divide by zero. With
        // 1280x720 points over 2560x1440 pixels, the point (100, 100) becomes (200, 1240).
        int pointsWide = 1, pointsHigh = 1;
        SDL_GetWindowSize(window, &pointsWide, &pointsHigh);
        float sx = float(width) / float(std::max(pointsWide, 1)),
              sy = float(height) / float(std::max(pointsHigh, 1));
        return {float(x) * sx, float(height) - float(y) * sy};
    }
};

namespace {

std::string keyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    // tolower is undefined for negative values, hence the unsigned char parameter for key names
    // beyond ASCII.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

} // namespace

Window::Window(const WindowConfig& config) : impl_(std::make_unique<Impl>()) {
    // Must come before the first SDL call, as the libraries are opened on demand.
    if (auto missing = WindowLibraries::load()) throw std::runtime_error(*missing);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("no display: ") + SDL_GetError());
    // Pads are welcome but never required.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // These attributes only affect windows and contexts created afterwards, so they are set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    impl_->window =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                         config.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl_->window) {
        // Copied before the cleanup, which may replace SDL's message. The destructor does not run
        // when a constructor throws, so SDL is shut down here.
        std::string error = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error("cannot open a window: " + error);
    }
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) {
        std::string error = SDL_GetError();
        SDL_DestroyWindow(impl_->window);
        SDL_Quit();
        throw std::runtime_error("no OpenGL 3.3 core context: " + error);
    }
    // Acts on the current context, which SDL_GL_CreateContext has just set. The result is ignored:
    // a driver that refuses the interval does not stop the window opening.
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
    // On a high-density display the drawable can be larger than the configured size, so width()
    // and height() are measured rather than copied from config.
    impl_->measure();
}

Window::~Window() {
    // Pads and the context go before the window, and SDL_Quit comes last because the other calls
    // need SDL running.
    for (auto& [id, pad] : impl_->pads)
        SDL_GameControllerClose(pad);
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_Quit();
}

int Window::width() const {
    return impl_->width;
}

int Window::height() const {
    return impl_->height;
}

bool Window::pumpEvents(World& world) {
    Input& input = world.service<Input>();
    // The feeder remembers held keys, fingers and sticks from frame to frame.
    if (!impl_->feeder || impl_->feederInput != &input) {
        // A new feeder starts without the held state of the old one, so it is replaced only when
        // the Input differs.
        impl_->feeder = std::make_unique<InputFeeder>(input);
        impl_->feederInput = &input;
        // The test keeps a reference to the world, which must therefore outlive the feeder's use
        // of it.
        impl_->feeder->setWidgetTest(
            [&world](Vec2 point) { return world.service<UiSystem>().topmostAt(point) != nullptr; });
    }
    InputFeeder& feed = *impl_->feeder;
    feed.beginFrame();
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            // The loop carries on, so events queued behind the quit are still fed and endFrame
            // still runs.
            open = false;
            break;
        case SDL_WINDOWEVENT:
            // SDL sends this for sizes set through resizeTo as well as for the player's resizing.
            // Measuring at once lets later events in the same batch use the new size.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                impl_->measure();
                if (auto* renderer = world.findService<Renderer>())
                    renderer->resize(impl_->width, impl_->height);
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) feed.focus(false);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) feed.focus(true);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Drops the system's auto-repeat, so a held key counts as one press and F3 toggles
            // once.
            if (e.key.repeat == 0) {
                const std::string name = keyName(e.key.keysym.sym);
                // The frame-rate display is the window's own; the game still sees the key like any other.
                if (name == "f3" && e.type == SDL_KEYDOWN)
                    if (auto* renderer = world.findService<Renderer>()) renderer->frameRate().toggle();
                feed.key(name, e.type == SDL_KEYDOWN);
            }
            break;
        case SDL_MOUSEMOTION:
            // Touch screens also send mouse events; the fingers already speak for themselves.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            feed.mouseMoved(impl_->toScreen(e.motion.x, e.motion.y),
                            {float(e.motion.xrel), -float(e.motion.yrel)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // SDL numbers left, middle, right 1, 2, 3; the game 0, 2, 1.
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            feed.mouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, impl_->toScreen(e.button.x, e.button.y));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            // SDL gives finger positions as fractions of the window with y down. In a 1280x720
            // drawable, (0.25, 0.25) becomes (320, 540).
            Vec2 at{e.tfinger.x * float(impl_->width), (1 - e.tfinger.y) * float(impl_->height)};
            feed.finger(static_cast<int64_t>(e.tfinger.fingerId), phase, at);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here the event carries a device index, but the removal event carries an instance id,
            // so the map is keyed by the instance id. SDL also sends this event for pads already
            // plugged in at start.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                impl_->pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = impl_->pads.find(e.cdevice.which); it != impl_->pads.end()) {
                SDL_GameControllerClose(it->second);
                impl_->pads.erase(it);
            }
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // Sticks span -32768 to 32767 and triggers 0 to 32767, so 16384 gives about 0.5.
            float value = float(e.caxis.value) / 32767.0f;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) feed.gamepadAxis(0, value);
            // SDL's stick y grows downwards; negated so that up is positive.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) feed.gamepadAxis(1, -value);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) feed.gamepadTrigger(false, value);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) feed.gamepadTrigger(true, value);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            feed.gamepadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
        }
    }
    feed.endFrame();
    return open;
}

void Window::motionTaken() {
    if (impl_->feeder) impl_->feeder->motionTaken();
}

void Window::swap() {
    SDL_GL_SwapWindow(impl_->window);
}

void Window::resizeTo(int width, int height) {
    // The cached size stays as it was until pumpEvents handles the resulting size event.
    SDL_SetWindowSize(impl_->window, width, height);
}

uint32_t Window::sdlWindowId() const {
    return SDL_GetWindowID(impl_->window);
}

void Window::finish() {
    glFinish();
}

std::vector<uint8_t> Window::readPixels() const {
    const int w = impl_->width, h = impl_->height;
    // Widened before multiplying, so a large frame cannot overflow int.
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Framebuffer 0 is the window itself; without this, a read target bound by earlier drawing
    // would be read instead. The binding is left in place afterwards.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Keeps rows tightly packed, as the buffer assumes. Under an alignment of 8, a 5-pixel row of
    // 20 bytes would be padded to 24 and overrun it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> rows(bottomUp.size());
    const size_t stride = static_cast<size_t>(w) * 4;
    // OpenGL returns the bottom row first, so rows are copied in reverse: with h = 3, output rows
    // 0, 1, 2 take source rows 2, 1, 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(h - 1 - y) * stride),
                    stride, rows.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * stride));
    // The window has no use for what alpha the blending left behind.
    for (size_t i = 3; i < rows.size(); i += 4)
        rows[i] = 255;
    return rows;
}

bool Window::writePng(const std::filesystem::path& file) const {
    // Already top row first and opaque, the order stb writes, so no flip is needed. False means
    // the file could not be written.
    std::vector<uint8_t> pixels = readPixels();
    return stbi_write_png(file.string().c_str(), impl_->width, impl_->height, 4, pixels.data(),
                          impl_->width * 4) != 0;
}

} // namespace steppe
