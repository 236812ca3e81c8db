#pragma once

#include "platform/analytics/AnalyticsSink.h"

#include <filesystem>
#include <functional>
#include <string>

namespace steppe {

// Appends one JSON line an event, {"name", "frame", "t"}, to analytics.jsonl in the data folder. A link or
// anything but a file under that name is kept aside (analytics.jsonl.bad-N, told to report) and a new file
// begun.
class AnalyticsFile : public AnalyticsSink {
public:
    using Report = std::function<void(const std::string&)>;
    explicit AnalyticsFile(std::filesystem::path dataDir, Report report = {})
        : file_(std::move(dataDir) / "analytics.jsonl"), report_(std::move(report)) {}
    bool send(const AnalyticsEvent& event) override;
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    Report report_;
};

} // namespace steppe
