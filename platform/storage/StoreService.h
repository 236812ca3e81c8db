#pragma once

#include "platform/engine/WorldService.h"
#include "platform/storage/Stores.h"

#include <filesystem>
#include <memory>

namespace steppe {

class World;

// The world's two stores: opened in the data folder (in memory when the world has none), committed at the
// end of every frame with writes, and every write, delete and save in the trace.
class StoreService : public WorldService, public StoreObserver {
public:
    explicit StoreService(World& world);
    ~StoreService() override;

    PlainStore& plain() { return stores_->plain(); }
    GuardedStore& guarded() { return stores_->guarded(); }
    Stores& stores() { return *stores_; }

    // Runs after every other end-of-frame step, so a frame's last writes go in its own commit.
    int priority() const override { return 1000; }
    void endOfFrame() override;

private:
    void storeWrite(StoreKind store, std::string_view op, std::string_view key,
                    const StoreValue& value) override;
    void storeLog(bool error, std::string_view text) override;

    World& world_;
    std::unique_ptr<Stores> stores_;
};

} // namespace steppe
