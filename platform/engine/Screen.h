#pragma once

#include "platform/engine/WorldService.h"

namespace steppe {

// The size of the game's screen in pixels: the window's, or the headless run's.
class Screen : public WorldService {
public:
    explicit Screen(World&) {}
    int width() const { return width_; }
    int height() const { return height_; }
    float aspect() const {
        return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f;
    }
    void resize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }

private:
    int width_ = 1280;
    int height_ = 720;
};

} // namespace steppe
