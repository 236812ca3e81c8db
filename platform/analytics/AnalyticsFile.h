#pragma once

#include "platform/analytics/AnalyticsSink.h"

#include <filesystem>

namespace steppe {

// Appends one JSON line an event, {"name", "frame", "t"}, to analytics.jsonl in the data folder.
class AnalyticsFile : public AnalyticsSink {
public:
    explicit AnalyticsFile(std::filesystem::path dataDir) : file_(std::move(dataDir) / "analytics.jsonl") {}
    bool send(const AnalyticsEvent& event) override;
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

} // namespace steppe
