#pragma once

#include "platform/storage/StoreObserver.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace steppe {

// The per-install secret that seals the guarded entries: `install.key` in the data folder, 32 random bytes,
// mode 0600, created on the first run. A lost key makes the guarded entries unreadable, never forgeable.
class InstallKey {
public:
    using Bytes = std::vector<unsigned char>;

    // A garbled or unreadable key file is kept aside (install.key.bad-N) and a new key made; a key that
    // cannot be written is used for this run only. Either way one error goes to the observer. Without a data
    // folder the key is made for this run and written nowhere.
    InstallKey(const std::filesystem::path& dataDir, StoreObserver* observer);
    ~InstallKey();
    InstallKey(const InstallKey&) = delete;
    InstallKey& operator=(const InstallKey&) = delete;

    // The lookup column of a guarded entry: a keyed hash, so the name never reaches the file in clear.
    Bytes nameId(std::string_view name) const;
    Bytes seal(std::string_view name, std::int32_t value) const;
    // Nothing when the blob was altered or sealed under another key.
    std::optional<std::pair<std::string, std::int32_t>> open(std::span<const unsigned char> sealed) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace steppe
