#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace steppe {

class World;

struct WindowConfig {
    std::string title = "Steppe";
    int width = 1280;
    int height = 720;
    bool vsync = true;
};

// An SDL window with an OpenGL 3.3 core context, current on the thread that made it.
class Window {
public:
    // Throws std::runtime_error when there is no display or no OpenGL 3.3.
    explicit Window(const WindowConfig& config);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int width() const; // drawable pixels
    int height() const;
    // Feeds the events since the last call to the world's Input (and resizes its Screen and Renderer; F3
    // shows or hides the Renderer's frame rate).
    // Returns false once the player has closed the window.
    bool pumpEvents(World& world);
    // After the first step of a display frame: a drag's motion is taken once, not by every step.
    void motionTaken();
    void swap();
    // Asks the display for a new size; the window's size event follows.
    void resizeTo(int width, int height);
    uint32_t sdlWindowId() const;
    // Waits until everything drawn so far is on the screen (for timing frames).
    void finish();
    // The frame drawn so far, RGBA, top row first.
    std::vector<uint8_t> readPixels() const;
    bool writePng(const std::filesystem::path& file) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace steppe
