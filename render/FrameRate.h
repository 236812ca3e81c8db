#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace steppe {

// The frame-rate display's figures: frames per second and the mean frame time over the frames that ended
// in the last half second of wall time. The window feeds it and draws it over the frame; the game never
// reads it, so a wall-clock number never reaches the trace.
class FrameRate {
public:
    static constexpr double kSpan = 0.5; // seconds of wall time averaged

    // A displayed frame took `seconds` since the one before.
    void frame(double seconds);
    double framesPerSecond() const;
    double milliseconds() const;
    std::size_t frames() const { return times_.size(); }
    // "60 fps  16.7 ms"
    std::string text() const;

    bool shown() const { return shown_; }
    void show(bool on) { shown_ = on; }
    void toggle() { shown_ = !shown_; }

private:
    std::deque<double> times_;
    double sum_ = 0;
    bool shown_ = false;
};

} // namespace steppe
