#pragma once

#include "platform/storage/StoreObserver.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
    // True when this run made the key: there was none, or it was unusable.
    bool made() const;

    // A guarded entry, sealed with the version of the write that made it.
    struct Opened {
        std::string name;
        std::int32_t value = 0;
        std::uint64_t version = 0;
        bool unversioned = false; // sealed by a build from before the ledger
    };
    Bytes seal(std::string_view name, std::int32_t value, std::uint64_t version) const;
    // Nothing when the blob was altered or sealed under another key.
    std::optional<Opened> open(std::span<const unsigned char> sealed) const;
    // The guarded store's ledger, under a key of its own: no entry's blob opens as a ledger.
    Bytes sealLedger(std::span<const unsigned char> plain) const;
    std::optional<Bytes> openLedger(std::span<const unsigned char> sealed) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace steppe
