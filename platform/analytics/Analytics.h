#pragma once

#include "platform/analytics/AnalyticsSink.h"
#include "platform/engine/WorldService.h"

#include <memory>
#include <string_view>

namespace steppe {

// Records named events with no parameters (a won level: "Level3Completed"). Each is an `analytics` line of
// the trace and goes to the sink: the data folder's file, or nowhere when the world keeps no data folder.
class Analytics : public WorldService {
public:
    explicit Analytics(World& world);
    ~Analytics() override;

    void record(std::string_view name);
    // Replaces where events go; null sends them nowhere (the trace still has them).
    void setSink(std::unique_ptr<AnalyticsSink> sink) { sink_ = std::move(sink); }

private:
    World& world_;
    std::unique_ptr<AnalyticsSink> sink_;
};

} // namespace steppe
