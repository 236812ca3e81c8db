#include "platform/storage/StoreService.h"

#include "platform/engine/World.h"

#include <cstdlib>
#include <string>

namespace steppe {

namespace {
std::filesystem::path makeScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "steppe-stores-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}
} // namespace

StoreService::StoreService(World& world) : world_(world) {
    std::filesystem::path dir = world.options().dataDir;
    if (dir.empty()) dir = scratch_ = makeScratchDir();
    stores_ = std::make_unique<Stores>(dir, this);
}

StoreService::~StoreService() {
    stores_->setObserver(nullptr);
    stores_.reset();
    std::error_code ec;
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_, ec);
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
