#pragma once

#include "platform/engine/WorldService.h"

#include <memory>
#include <string>

namespace steppe {

class World;
class TextShaper;
class FrameRate;

// Draws the world in frame step 9 into the current OpenGL 3.3 context: the combat kit's follow camera in
// place of the main camera when there is one, every camera in depth order (its before- and after-draw
// hooks around it) with lit shapes and character figures, the scene fog, trails
// and particles, at the quality's resolution scale; then the canvases at full resolution on top.
// Last the frame-rate display, when it is shown, over everything.
// Until `attach` is called (the headless runner never does) drawing does nothing.
class Renderer : public WorldService {
public:
    explicit Renderer(World& world);
    ~Renderer() override;
    int priority() const override { return 100; }

    // Starts drawing into the context current on this thread, `width` by `height` pixels.
    void attach(int width, int height);
    void resize(int width, int height);
    bool attached() const;
    TextShaper& shaper();
    FrameRate& frameRate();
    // A line for the player over everything, beside the frame rate; empty to take it away.
    void notice(std::string text);

    void draw() override;
    void sceneUnloading() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    World& world_;
};

} // namespace steppe
