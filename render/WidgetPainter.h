#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace steppe {

class World;
class TextShaper;

// Draws the world's canvases over the scene in the current OpenGL context: images (a colour, a built-in
// shape "circle", "ring" or "triangle", or content/sprites/NAME.png), shaped texts, and the looks of
// buttons, toggles, sliders and drop-downs (pressed darker, disabled greyed).
class WidgetPainter {
public:
    WidgetPainter(World& world, TextShaper& shaper);
    ~WidgetPainter();
    WidgetPainter(const WidgetPainter&) = delete;
    WidgetPainter& operator=(const WidgetPainter&) = delete;

    void paint(int width, int height);
    // A sprite name the painter draws as a shape or icon of its own, with no picture under content/sprites.
    static bool drawsItself(std::string_view sprite);
    // One line of text in the screen's top-left corner on a dark backing, over everything drawn so far.
    void paintLabel(const std::string& text, int width, int height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace steppe
