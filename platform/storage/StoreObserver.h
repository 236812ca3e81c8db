#pragma once

#include "platform/storage/StoreValue.h"

#include <string_view>

namespace steppe {

// What the stores report, so that the engine can trace and log them without the stores knowing the engine.
class StoreObserver {
public:
    virtual ~StoreObserver() = default;
    // op is "set", "delete" or "save"; a delete carries no value, a save neither key nor value.
    virtual void storeWrite(StoreKind store, std::string_view op, std::string_view key,
                            const StoreValue& value) = 0;
    virtual void storeLog(bool error, std::string_view text) = 0;
};

} // namespace steppe
