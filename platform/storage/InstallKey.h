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
// mode 0600, created on the first run, followed by the sealed count of the guarded store's commits. A lost
// key makes the guarded entries unreadable, never forgeable.
class InstallKey {
public:
    using Bytes = std::vector<unsigned char>;

    // A garbled or unreadable key file is kept aside (install.key.bad-N) and a new key made, reported to the
    // observer. A new key reaches the file only at `keep`, once the store it seals is in place. Without a
    // data folder the key is made for this run and written nowhere.
    InstallKey(const std::filesystem::path& dataDir, StoreObserver* observer);
    ~InstallKey();
    InstallKey(const InstallKey&) = delete;
    InstallKey& operator=(const InstallKey&) = delete;

    // The lookup column of a guarded entry: a keyed hash, so the name never reaches the file in clear.
    Bytes nameId(std::string_view name) const;
    // True when this run made the key: there was none, or it was unusable.
    bool made() const;
    // Writes a key this run made, unless another process wrote the folder's key meanwhile: then that one is
    // taken. A key that cannot be written is used for this run only (one error). The caller holds the data
    // folder's lock, so two processes never write a key each.
    void keep();

    // The highest ledger commit count the key has seen: 0 for a key that never counted one, nothing when
    // its count was altered.
    std::optional<std::uint64_t> commits() const;
    // Raises the kept count to `commits` after a commit went in; never lowers it, so writers finishing out of
    // order leave the highest.
    void countCommits(std::uint64_t commits);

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
