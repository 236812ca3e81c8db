#include "render/FrameRate.h"

#include <algorithm>
#include <cstdio>

namespace steppe {

void FrameRate::frame(double seconds) {
    seconds = std::max(seconds, 0.0);
    times_.push_back(seconds);
    sum_ += seconds;
    // The oldest frame stays while it ended inside the span, that is while the newer ones fill less of it.
    while (times_.size() > 1 && sum_ - times_.front() >= kSpan) {
        sum_ -= times_.front();
        times_.pop_front();
    }
}

double FrameRate::framesPerSecond() const {
    return sum_ > 0 ? double(times_.size()) / sum_ : 0;
}

double FrameRate::milliseconds() const {
    return times_.empty() ? 0 : sum_ / double(times_.size()) * 1000;
}

std::string FrameRate::text() const {
    char line[64];
    std::snprintf(line, sizeof line, "%.0f fps  %.1f ms", framesPerSecond(), milliseconds());
    return line;
}

} // namespace steppe
