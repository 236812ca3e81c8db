#pragma once

#include <string>

namespace steppe {

struct AnalyticsEvent {
    std::string name;
    int frame = 0;
    double time = 0; // scaled seconds
};

// Where recorded events go: the data folder by default, a test's list or a network service otherwise.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    // False when the event could not be kept; the service then writes one error line.
    virtual bool send(const AnalyticsEvent& event) = 0;
};

} // namespace steppe
