/*
 * Passes what the stores report to the world's trace and log, and commits their staged writes once
 * a frame inside a profiler phase. The service gives itself to the stores as observer while it is
 * being built, so reports can arrive before its constructor ends.
 */
#include "platform/storage/StoreService.h"

#include "platform/engine/World.h"

namespace steppe {

StoreService::StoreService(World& world)
    : world_(world), stores_(std::make_unique<Stores>(world.options().dataDir, this)) {}

StoreService::~StoreService() {
    // Detached first, so the commit made while the stores are destroyed no longer reports to the
    // world.
    stores_->setObserver(nullptr);
    stores_.reset();
}

void StoreService::storeWrite(StoreKind store, std::string_view op, std::string_view key,
                              const StoreValue& value) {
    Trace::Line v = nullptr;
    if (auto* i = std::get_if<std::int32_t>(&value)) v = *i;
    if (auto* f = std::get_if<float>(&value)) v = *f;
    if (auto* s = std::get_if<std::string>(&value)) v = *s;
    world_.trace().write(
        "store",
        {{"store", store == StoreKind::plain ? "plain" : "guarded"}, {"op", op}, {"key", key}, {"value", v}});
}

void StoreService::storeLog(bool error, std::string_view text) {
    if (error)
        world_.log().error(text);
    else
        world_.log().info(text);
}

void StoreService::endOfFrame() {
    Profiler::Scope measure(world_.profiler(), Profiler::Phase::StoreCommit);
    stores_->commitFrame();
}

} // namespace steppe
