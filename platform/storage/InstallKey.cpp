#include "platform/storage/InstallKey.h"

#include "platform/storage/KeepAside.h"

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace steppe {

namespace {

constexpr std::size_t masterBytes = crypto_kdf_KEYBYTES;
static_assert(masterBytes == 32);
constexpr std::size_t idBytes = 16;
constexpr std::size_t valueBytes = 4;
constexpr std::size_t versionBytes = 8;
constexpr char kdfContext[crypto_kdf_CONTEXTBYTES + 1] = "SteppeGS";

void report(StoreObserver* observer, bool error, const std::string& text) {
    if (observer) observer->storeLog(error, text);
}

std::string systemError() {
    return std::strerror(errno);
}

// The commit count after the key: nonce, then the secretbox of the count as 8 little-endian bytes.
constexpr std::size_t countBytes = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + 8;

// Reads the key and, when one follows it, the sealed count; any other size (short, long, unreadable, a link,
// not a file) is not our key. Opened without following links and without blocking, so a link or a pipe
// planted here reaches nothing.
bool readKey(const std::filesystem::path& file, std::array<unsigned char, masterBytes>& key,
             std::vector<unsigned char>& count, std::string& why) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        why = errno == ELOOP ? "it is a link, not a file" : systemError();
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "it is not a regular file";
        ::close(fd);
        return false;
    }
    std::array<unsigned char, masterBytes + countBytes + 1> buffer{};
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
    if ((info.st_mode & 077) != 0) ::fchmod(fd, 0600);
    ::close(fd);
    if (got != masterBytes && got != masterBytes + countBytes) {
        why = "it holds " + std::to_string(got) + (got > masterBytes + countBytes ? "+" : "") +
              " bytes instead of " + std::to_string(masterBytes);
        return false;
    }
    std::memcpy(key.data(), buffer.data(), masterBytes);
    count.assign(buffer.begin() + masterBytes, buffer.begin() + static_cast<std::ptrdiff_t>(got));
    sodium_memzero(buffer.data(), buffer.size());
    return true;
}

// The temporary is made new, never reused: whatever stands under its name (a crash's leftover, a link) is
// moved out of the way first, so the key is written into nothing but a file of our own.
int createTemporary(const std::filesystem::path& temporary, StoreObserver* observer) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temporary.c_str(), flags, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
    struct stat info {};
    if (::lstat(temporary.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        // Only a crash leaves one: it never became the key, so nothing was sealed under it.
        ::unlink(temporary.c_str());
    } else {
        const auto aside = keepAside(temporary, "bad");
        report(observer, true,
               temporary.string() + " is not a file of ours; " +
                   (aside ? "kept aside as " + aside->string() : std::string("could not be moved aside")));
    }
    fd = ::open(temporary.c_str(), flags, 0600);
    return fd;
}

// Written beside the final name and renamed over it, so a crash never leaves a half-written key.
bool writeKey(const std::filesystem::path& file, const std::array<unsigned char, masterBytes>& key,
              std::string& why, StoreObserver* observer) {
    std::filesystem::path temporary = file;
    temporary += ".new";
    const int fd = createTemporary(temporary, observer);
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

// The box under one of the derived keys: nonce, then the secretbox of the plain bytes.
InstallKey::Bytes box(std::span<const unsigned char> plain, const unsigned char* key) {
    InstallKey::Bytes sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES, plain.data(), plain.size(),
                          sealed.data(), key);
    return sealed;
}

std::optional<InstallKey::Bytes> unbox(std::span<const unsigned char> sealed, const unsigned char* key) {
    constexpr std::size_t overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (sealed.size() < overhead) return std::nullopt;
    InstallKey::Bytes plain(sealed.size() - overhead);
    if (crypto_secretbox_open_easy(plain.data(), sealed.data() + crypto_secretbox_NONCEBYTES,
                                   sealed.size() - crypto_secretbox_NONCEBYTES, sealed.data(), key) != 0)
        return std::nullopt;
    return plain;
}

template <typename Number>
void putNumber(InstallKey::Bytes& bytes, Number value) {
    const auto bits = static_cast<std::make_unsigned_t<Number>>(value);
    for (std::size_t i = 0; i < sizeof(Number); ++i)
        bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

template <typename Number>
Number takeNumber(std::span<const unsigned char> bytes) {
    std::make_unsigned_t<Number> bits = 0;
    for (std::size_t i = 0; i < sizeof(Number); ++i)
        bits |= static_cast<std::make_unsigned_t<Number>>(bytes[i]) << (8 * i);
    return static_cast<Number>(bits);
}

// The key in the file, or a new one (`made` then) that `keep` writes later.
void readOrMakeKey(const std::filesystem::path& file, std::array<unsigned char, masterBytes>& master,
                   std::vector<unsigned char>& count, bool& made, StoreObserver* observer) {
    std::error_code error;
    const bool present = std::filesystem::exists(std::filesystem::symlink_status(file, error));
    std::string why;
    bool ready = present && readKey(file, master, count, why);
    if (present && !ready) {
        const auto aside = keepAside(file, "bad");
        const std::string where = aside ? "kept aside as " + aside->string() : "could not be moved aside";
        report(observer, true,
               "install key " + file.string() + " is unusable (" + why + "); " + where +
                   "; a new key is made and guarded entries sealed under the old one read as absent");
    }
    if (!ready) {
        made = true;
        count.clear();
        crypto_kdf_keygen(master.data());
    }
}

// Sub-key numbers: each kind of blob has its own key, so no blob ever opens as another kind.
enum SubKey : std::uint64_t {
    nameSubKey = 1,
    unversionedSubKey = 2,
    entrySubKey = 3,
    ledgerSubKey = 4,
    countSubKey = 5
};

} // namespace

struct InstallKey::Impl {
    std::array<unsigned char, crypto_generichash_KEYBYTES> nameKey{};
    std::array<unsigned char, crypto_secretbox_KEYBYTES> unversionedKey{};
    std::array<unsigned char, crypto_secretbox_KEYBYTES> entryKey{};
    std::array<unsigned char, crypto_secretbox_KEYBYTES> ledgerKey{};
    std::array<unsigned char, crypto_secretbox_KEYBYTES> countKey{};
    // A made key waits here until `keep` writes it.
    std::array<unsigned char, masterBytes> unwritten{};
    std::filesystem::path file;
    StoreObserver* observer = nullptr;
    bool made = false;
    bool written = false;
    std::optional<std::uint64_t> commits = 0;
    int countFile = -1; // the key file, held open for the count once it is first raised

    ~Impl() {
        if (countFile >= 0) ::close(countFile);
        for (auto* key : {&unversionedKey, &entryKey, &ledgerKey, &countKey, &unwritten})
            sodium_memzero(key->data(), key->size());
        sodium_memzero(nameKey.data(), nameKey.size());
    }

    void derive(const std::array<unsigned char, masterBytes>& master) {
        static_assert(crypto_generichash_KEYBYTES >= crypto_kdf_BYTES_MIN);
        crypto_kdf_derive_from_key(nameKey.data(), nameKey.size(), nameSubKey, kdfContext, master.data());
        crypto_kdf_derive_from_key(unversionedKey.data(), unversionedKey.size(), unversionedSubKey,
                                   kdfContext, master.data());
        crypto_kdf_derive_from_key(entryKey.data(), entryKey.size(), entrySubKey, kdfContext, master.data());
        crypto_kdf_derive_from_key(ledgerKey.data(), ledgerKey.size(), ledgerSubKey, kdfContext,
                                   master.data());
        crypto_kdf_derive_from_key(countKey.data(), countKey.size(), countSubKey, kdfContext, master.data());
    }

    std::optional<std::uint64_t> openCount(std::span<const unsigned char> sealed) const {
        if (sealed.empty()) return 0;
        const auto plain = unbox(sealed, countKey.data());
        if (!plain || plain->size() != 8) return std::nullopt;
        return takeNumber<std::uint64_t>(*plain);
    }
};

InstallKey::InstallKey(const std::filesystem::path& dataDir, StoreObserver* observer)
    : impl_(std::make_unique<Impl>()) {
    if (sodium_init() < 0)
        report(observer, true, "libsodium failed to start; guarded entries cannot be sealed");
    impl_->observer = observer;
    std::array<unsigned char, masterBytes> master{};
    std::vector<unsigned char> count;
    if (dataDir.empty()) {
        impl_->made = true;
        crypto_kdf_keygen(master.data());
    } else {
        impl_->file = dataDir / "install.key";
        readOrMakeKey(impl_->file, master, count, impl_->made, observer);
        impl_->written = !impl_->made;
        if (impl_->made) impl_->unwritten = master;
    }
    impl_->derive(master);
    sodium_memzero(master.data(), master.size());
    impl_->commits = impl_->openCount(count);
}

void InstallKey::keep() {
    if (impl_->written || impl_->file.empty()) return;
    impl_->written = true;
    std::string why;
    // Another process starting on the same new folder may have written its key since this one looked: that
    // key is the folder's, and this one is dropped before it sealed anything kept.
    std::array<unsigned char, masterBytes> theirs{};
    std::vector<unsigned char> count;
    if (readKey(impl_->file, theirs, count, why)) {
        impl_->derive(theirs);
        impl_->commits = impl_->openCount(count);
        sodium_memzero(theirs.data(), theirs.size());
        sodium_memzero(impl_->unwritten.data(), impl_->unwritten.size());
        return;
    }
    if (!writeKey(impl_->file, impl_->unwritten, why, impl_->observer))
        report(impl_->observer, true,
               "install key " + impl_->file.string() + " could not be written (" + why +
                   "); guarded entries saved in this run will not open in the next");
    sodium_memzero(impl_->unwritten.data(), impl_->unwritten.size());
}

std::optional<std::uint64_t> InstallKey::commits() const {
    return impl_->commits;
}

// In place after the key, under a lock on the file, so two games raising it at once keep the higher count; a
// count that cannot be written only lags, which lets through an old copy but never refuses a good one.
void InstallKey::countCommits(std::uint64_t commits) {
    if (!impl_->written || impl_->file.empty()) return;
    if (impl_->countFile < 0) {
        const int fd = ::open(impl_->file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        struct stat info {};
        if (fd < 0) return;
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return;
        }
        impl_->countFile = fd;
    }
    const int fd = impl_->countFile;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_SETLKW, &lock) != 0) return;
    std::array<unsigned char, countBytes> found{};
    const ssize_t got = pread(fd, found.data(), found.size(), masterBytes);
    const auto kept =
        got == static_cast<ssize_t>(countBytes) ? impl_->openCount(found) : std::optional<std::uint64_t>(0);
    if (!kept || *kept < commits) {
        InstallKey::Bytes plain;
        putNumber(plain, commits);
        const InstallKey::Bytes sealed = box(plain, impl_->countKey.data());
        if (pwrite(fd, sealed.data(), sealed.size(), masterBytes) == static_cast<ssize_t>(sealed.size()))
            impl_->commits = commits;
    }
    lock.l_type = F_UNLCK;
    fcntl(fd, F_SETLK, &lock);
}

InstallKey::~InstallKey() = default;

bool InstallKey::made() const {
    return impl_->made;
}

InstallKey::Bytes InstallKey::nameId(std::string_view name) const {
    Bytes id(idBytes);
    crypto_generichash(id.data(), id.size(), reinterpret_cast<const unsigned char*>(name.data()), name.size(),
                       impl_->nameKey.data(), impl_->nameKey.size());
    return id;
}

// Boxed: (version as 8 little-endian bytes, value as 4, name). The name inside the box ties the blob to its
// row, so a blob copied over another row does not open as that row's value; the version ties it to the
// ledger, so a blob copied back from an earlier write does not open as the current one.
InstallKey::Bytes InstallKey::seal(std::string_view name, std::int32_t value, std::uint64_t version) const {
    Bytes plain;
    plain.reserve(versionBytes + valueBytes + name.size());
    putNumber(plain, version);
    putNumber(plain, value);
    plain.insert(plain.end(), name.begin(), name.end());
    return box(plain, impl_->entryKey.data());
}

std::optional<InstallKey::Opened> InstallKey::open(std::span<const unsigned char> sealed) const {
    if (const auto plain = unbox(sealed, impl_->entryKey.data());
        plain && plain->size() >= versionBytes + valueBytes) {
        const std::span<const unsigned char> bytes(*plain);
        return Opened{std::string(plain->begin() + versionBytes + valueBytes, plain->end()),
                      takeNumber<std::int32_t>(bytes.subspan(versionBytes)), takeNumber<std::uint64_t>(bytes),
                      false};
    }
    // Saves made before the ledger: (value as 4 little-endian bytes, name), no version.
    if (const auto plain = unbox(sealed, impl_->unversionedKey.data()); plain && plain->size() >= valueBytes)
        return Opened{std::string(plain->begin() + valueBytes, plain->end()),
                      takeNumber<std::int32_t>(*plain), 0, true};
    return std::nullopt;
}

InstallKey::Bytes InstallKey::sealLedger(std::span<const unsigned char> plain) const {
    return box(plain, impl_->ledgerKey.data());
}

std::optional<InstallKey::Bytes> InstallKey::openLedger(std::span<const unsigned char> sealed) const {
    return unbox(sealed, impl_->ledgerKey.data());
}

} // namespace steppe
