/*
 * Writes each named event to the trace and then, if there is a sink, passes it on stamped with the
 * current frame and time.
 */
#include "platform/analytics/Analytics.h"

#include "platform/analytics/AnalyticsFile.h"
#include "platform/engine/World.h"

namespace steppe {

Analytics::Analytics(World& world) : world_(world) {
    if (!world.options().dataDir.empty())
        sink_ = std::make_unique<AnalyticsFile>(
            world.options().dataDir, [&world](const std::string& text) { world.log().error(text); });
}

Analytics::~Analytics() = default;

// The trace comes first, so an event is traced even with no sink or when sending fails.
void Analytics::record(std::string_view name) {
    world_.trace().write("analytics", {{"name", std::string(name)}});
    if (!sink_) return;
    AnalyticsEvent event{std::string(name), world_.time().frameCount, world_.time().time};
    if (!sink_->send(event)) world_.log().error("analytics event \"" + event.name + "\" could not be kept");
}

} // namespace steppe
