#include "platform/analytics/AnalyticsFile.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace steppe {

bool AnalyticsFile::send(const AnalyticsEvent& event) {
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    // Opened per event: events are rare, and a crash right after one still leaves it on disk.
    std::ofstream out(file_, std::ios::app);
    if (!out) return false;
    nlohmann::ordered_json line{{"name", event.name}, {"frame", event.frame}, {"t", event.time}};
    out << line.dump() << '\n';
    out.flush();
    return static_cast<bool>(out);
}

} // namespace steppe
