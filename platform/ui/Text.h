#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/TextAlignment.h"

#include <string>

namespace steppe {

// A line or paragraph of text on a canvas. Every change of its content writes a `text` trace line.
class Text : public Graphic {
public:
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;

    const std::string& text() const { return content_; }
    void setText(std::string content);

    static void describe(Describe<Text>& d);

private:
    std::string content_;
};

} // namespace steppe
