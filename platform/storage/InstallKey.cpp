#include "platform/storage/InstallKey.h"

#include "platform/storage/KeepAside.h"

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace steppe {

namespace {

constexpr std::size_t masterBytes = crypto_kdf_KEYBYTES;
static_assert(masterBytes == 32);
constexpr std::size_t idBytes = 16;
constexpr std::size_t valueBytes = 4;
constexpr char kdfContext[crypto_kdf_CONTEXTBYTES + 1] = "SteppeGS";

void report(StoreObserver* observer, bool error, const std::string& text) {
    if (observer) observer->storeLog(error, text);
}

std::string systemError() {
    return std::strerror(errno);
}

// Reads exactly the key's size; anything else (short, long, unreadable) is not our key.
bool readKey(const std::filesystem::path& file, std::array<unsigned char, masterBytes>& key,
             std::string& why) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = systemError();
        return false;
    }
    std::array<unsigned char, masterBytes + 1> buffer{};
    std::size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = systemError();
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // A key file readable by others is tightened rather than refused: the key itself is still good.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) ::fchmod(fd, 0600);
    ::close(fd);
    if (got != masterBytes) {
        why = "it holds " + std::to_string(got) + (got > masterBytes ? "+" : "") + " bytes instead of " +
              std::to_string(masterBytes);
        return false;
    }
    std::memcpy(key.data(), buffer.data(), masterBytes);
    sodium_memzero(buffer.data(), buffer.size());
    return true;
}

// Written beside the final name and renamed over it, so a crash never leaves a half-written key.
bool writeKey(const std::filesystem::path& file, const std::array<unsigned char, masterBytes>& key,
              std::string& why) {
    std::filesystem::path temporary = file;
    temporary += ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = systemError();
        return false;
    }
    std::size_t written = 0;
    bool good = ::fchmod(fd, 0600) == 0;
    while (good && written < key.size()) {
        const ssize_t n = ::write(fd, key.data() + written, key.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            good = false;
        else
            written += static_cast<std::size_t>(n);
    }
    good = good && ::fsync(fd) == 0;
    if (!good) why = systemError();
    ::close(fd);
    if (good && ::rename(temporary.c_str(), file.c_str()) != 0) {
        why = systemError();
        good = false;
    }
    if (!good) {
        ::unlink(temporary.c_str());
        return false;
    }
    const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// The key in the file, or a new one written there.
void readOrMakeKey(const std::filesystem::path& file, std::array<unsigned char, masterBytes>& master,
                   StoreObserver* observer) {
    std::error_code error;
    const bool present = std::filesystem::exists(std::filesystem::symlink_status(file, error));
    std::string why;
    bool ready = present && readKey(file, master, why);
    if (present && !ready) {
        const auto aside = keepAside(file, "bad");
        const std::string where = aside ? "kept aside as " + aside->string() : "could not be moved aside";
        report(observer, true,
               "install key " + file.string() + " is unusable (" + why + "); " + where +
                   "; a new key is made and guarded entries sealed under the old one read as absent");
    }
    if (!ready) {
        crypto_kdf_keygen(master.data());
        if (!writeKey(file, master, why))
            report(observer, true,
                   "install key " + file.string() + " could not be written (" + why +
                       "); guarded entries saved in this run will not open in the next");
    }
}

} // namespace

struct InstallKey::Impl {
    std::array<unsigned char, crypto_generichash_KEYBYTES> nameKey{};
    std::array<unsigned char, crypto_secretbox_KEYBYTES> boxKey{};

    ~Impl() {
        sodium_memzero(nameKey.data(), nameKey.size());
        sodium_memzero(boxKey.data(), boxKey.size());
    }
};

InstallKey::InstallKey(const std::filesystem::path& dataDir, StoreObserver* observer)
    : impl_(std::make_unique<Impl>()) {
    if (sodium_init() < 0)
        report(observer, true, "libsodium failed to start; guarded entries cannot be sealed");
    std::array<unsigned char, masterBytes> master{};
    if (dataDir.empty())
        crypto_kdf_keygen(master.data());
    else
        readOrMakeKey(dataDir / "install.key", master, observer);
    static_assert(crypto_generichash_KEYBYTES >= crypto_kdf_BYTES_MIN);
    crypto_kdf_derive_from_key(impl_->nameKey.data(), impl_->nameKey.size(), 1, kdfContext, master.data());
    crypto_kdf_derive_from_key(impl_->boxKey.data(), impl_->boxKey.size(), 2, kdfContext, master.data());
    sodium_memzero(master.data(), master.size());
}

InstallKey::~InstallKey() = default;

InstallKey::Bytes InstallKey::nameId(std::string_view name) const {
    Bytes id(idBytes);
    crypto_generichash(id.data(), id.size(), reinterpret_cast<const unsigned char*>(name.data()), name.size(),
                       impl_->nameKey.data(), impl_->nameKey.size());
    return id;
}

// Layout: nonce, then the box of (value as 4 little-endian bytes, name). The name inside the box ties the
// blob to its row, so a blob copied over another row does not open as that row's value.
InstallKey::Bytes InstallKey::seal(std::string_view name, std::int32_t value) const {
    Bytes plain(valueBytes + name.size());
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < valueBytes; ++i)
        plain[i] = static_cast<unsigned char>(bits >> (8 * i));
    std::memcpy(plain.data() + valueBytes, name.data(), name.size());
    Bytes sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES, plain.data(), plain.size(),
                          sealed.data(), impl_->boxKey.data());
    return sealed;
}

std::optional<std::pair<std::string, std::int32_t>>
InstallKey::open(std::span<const unsigned char> sealed) const {
    constexpr std::size_t overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (sealed.size() < overhead + valueBytes) return std::nullopt;
    Bytes plain(sealed.size() - overhead);
    if (crypto_secretbox_open_easy(plain.data(), sealed.data() + crypto_secretbox_NONCEBYTES,
                                   sealed.size() - crypto_secretbox_NONCEBYTES, sealed.data(),
                                   impl_->boxKey.data()) != 0)
        return std::nullopt;
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < valueBytes; ++i)
        bits |= std::uint32_t{plain[i]} << (8 * i);
    std::string name(reinterpret_cast<const char*>(plain.data() + valueBytes), plain.size() - valueBytes);
    return std::pair{std::move(name), static_cast<std::int32_t>(bits)};
}

} // namespace steppe
