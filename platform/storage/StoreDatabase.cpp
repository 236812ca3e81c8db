#include "platform/storage/StoreDatabase.h"

#include "platform/storage/InstallKey.h"
#include "platform/storage/KeepAside.h"

#include <sqlite3.h>

#include <limits>
#include <optional>
#include <system_error>
#include <utility>

namespace steppe {

namespace {

// A commit should not stall the frame for long when another process (`steppe store`) holds the file.
constexpr int busyMilliseconds = 20;

constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS plain(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
    "CREATE TABLE IF NOT EXISTS guarded(id BLOB PRIMARY KEY NOT NULL, "
    "sealed BLOB NOT NULL);";

class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(handle_); }

    bool prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &handle_, nullptr) == SQLITE_OK;
    }
    sqlite3_stmt* get() const { return handle_; }
    void finalize() {
        sqlite3_finalize(handle_);
        handle_ = nullptr;
    }
    // Runs a statement that returns no rows and makes it ready for its next use.
    int run() {
        int rc = sqlite3_step(handle_);
        sqlite3_reset(handle_);
        sqlite3_clear_bindings(handle_);
        return rc == SQLITE_ROW ? SQLITE_DONE : rc;
    }

private:
    sqlite3_stmt* handle_ = nullptr;
};

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void bindBlob(sqlite3_stmt* statement, int index, const InstallKey::Bytes& bytes) {
    sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

// Why an open failed, and whether the file itself is to blame (then it is kept aside and replaced).
struct OpenFailure {
    std::string why;
    bool badFile = false;
};

} // namespace

struct StoreDatabase::Impl {
    InstallKey key;
    sqlite3* db = nullptr;
    Statement begin, commit, rollback, setPlain, deletePlain, setGuarded, deleteGuarded;
    Entries<StoreValue> plain;
    Entries<std::int32_t> guarded;
    Entries<StoreValue> pendingPlain;
    Entries<StoreValue> pendingGuarded;
    bool failing = false;

    Impl(const std::filesystem::path& dataDir, StoreObserver* observer) : key(dataDir, observer) {}
    ~Impl() { close(); }

    void close() {
        for (Statement* statement :
             {&begin, &commit, &rollback, &setPlain, &deletePlain, &setGuarded, &deleteGuarded})
            statement->finalize();
        sqlite3_close_v2(db);
        db = nullptr;
    }

    std::optional<OpenFailure> fail(int rc) {
        OpenFailure failure{db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), isDamage(rc)};
        close();
        return failure;
    }

    std::optional<OpenFailure> open(const std::filesystem::path& file, StoreObserver* observer) {
        // No file: the same store, held in memory.
        const bool inMemory = file.empty();
        std::error_code error;
        const auto status = std::filesystem::symlink_status(file, error);
        if (!inMemory && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
            return OpenFailure{"it is not a regular file", true};
        int rc = sqlite3_open_v2(inMemory ? ":memory:" : file.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, busyMilliseconds);
        if ((rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(rc);
        // Nothing is written before the file is known to be ours: a bad file is kept aside as it was found.
        if (auto failure = check()) return failure;
        const auto tables = tableNames();
        if (!tables) return fail(sqlite3_errcode(db));
        if (!tables->empty() && *tables != "guarded,plain") return notOurs("it holds tables " + *tables);
        // WAL with full sync: a commit is whole on disk when it returns, and a crash at any point leaves
        // the last whole commit.
        if ((rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(rc);
        if (tables->empty() && (rc = sqlite3_exec(db, schema, nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(rc);
        if (!begin.prepare(db, "BEGIN IMMEDIATE") || !commit.prepare(db, "COMMIT") ||
            !rollback.prepare(db, "ROLLBACK") ||
            !setPlain.prepare(db, "INSERT INTO plain(key, value) VALUES(?1, ?2) "
                                  "ON CONFLICT(key) DO UPDATE SET value = excluded.value") ||
            !deletePlain.prepare(db, "DELETE FROM plain WHERE key = ?1") ||
            !setGuarded.prepare(db, "INSERT INTO guarded(id, sealed) VALUES(?1, ?2) "
                                    "ON CONFLICT(id) DO UPDATE SET sealed = excluded.sealed") ||
            !deleteGuarded.prepare(db, "DELETE FROM guarded WHERE id = ?1"))
            return notOurs(std::string("its tables are not a store's: ") + sqlite3_errmsg(db));
        if (auto failure = load(file, observer)) return failure;
        return std::nullopt;
    }

    // A database, but not ours.
    std::optional<OpenFailure> notOurs(std::string why) {
        close();
        return OpenFailure{std::move(why), true};
    }

    // The file's table names in order, comma-separated; nothing when the schema cannot be read.
    std::optional<std::string> tableNames() {
        Statement names;
        if (!names.prepare(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name"))
            return std::nullopt;
        std::string joined;
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(names.get())) == SQLITE_ROW) {
            if (!joined.empty()) joined += ',';
            joined += reinterpret_cast<const char*>(sqlite3_column_text(names.get(), 0));
        }
        if (rc != SQLITE_DONE) return std::nullopt;
        return joined;
    }

    std::optional<OpenFailure> check() {
        Statement quickCheck;
        if (!quickCheck.prepare(db, "PRAGMA quick_check")) return fail(sqlite3_errcode(db));
        const int rc = sqlite3_step(quickCheck.get());
        if (rc != SQLITE_ROW) {
            quickCheck.finalize();
            return fail(rc);
        }
        const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(quickCheck.get(), 0));
        const std::string verdict = first ? first : "";
        if (verdict == "ok") return std::nullopt;
        quickCheck.finalize();
        close();
        return OpenFailure{"integrity check: " + verdict, true};
    }

    std::optional<OpenFailure> load(const std::filesystem::path& file, StoreObserver* observer) {
        Statement rows;
        int unusable = 0;
        if (!rows.prepare(db, "SELECT key, value FROM plain")) return fail(sqlite3_errcode(db));
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
            const int bytes = sqlite3_column_bytes(rows.get(), 0);
            std::string key(name ? name : "", static_cast<std::size_t>(bytes));
            switch (sqlite3_column_type(rows.get(), 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 value = sqlite3_column_int64(rows.get(), 1);
                if (value < std::numeric_limits<std::int32_t>::min() ||
                    value > std::numeric_limits<std::int32_t>::max())
                    ++unusable;
                else
                    plain[std::move(key)] = static_cast<std::int32_t>(value);
                break;
            }
            case SQLITE_FLOAT:
                plain[std::move(key)] = static_cast<float>(sqlite3_column_double(rows.get(), 1));
                break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 1));
                plain[std::move(key)] =
                    std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 1)));
                break;
            }
            default:
                ++unusable;
            }
        }
        if (rc != SQLITE_DONE) {
            rows.finalize();
            return fail(rc);
        }
        rows.finalize();

        int unopened = 0;
        if (!rows.prepare(db, "SELECT id, sealed FROM guarded")) return fail(sqlite3_errcode(db));
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            const auto* id = static_cast<const unsigned char*>(sqlite3_column_blob(rows.get(), 0));
            const auto* sealed = static_cast<const unsigned char*>(sqlite3_column_blob(rows.get(), 1));
            const auto opened =
                sealed ? key.open({sealed, static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 1))})
                       : std::nullopt;
            // A blob that opens but belongs to another row was moved there by hand.
            if (!opened || !id ||
                key.nameId(opened->first) != InstallKey::Bytes(id, id + sqlite3_column_bytes(rows.get(), 0)))
                ++unopened;
            else
                guarded[opened->first] = opened->second;
        }
        if (rc != SQLITE_DONE) {
            rows.finalize();
            return fail(rc);
        }
        rows.finalize();
        // The bad rows stay in the file untouched: the right install key would still open them.
        if (unopened > 0 && observer)
            observer->storeLog(true, std::to_string(unopened) + " guarded " +
                                         (unopened == 1 ? "entry" : "entries") + " in " + file.string() +
                                         " failed to open (altered, or sealed under another install key) "
                                         "and read as absent");
        if (unusable > 0 && observer)
            observer->storeLog(true, std::to_string(unusable) + " plain " +
                                         (unusable == 1 ? "entry" : "entries") + " in " + file.string() +
                                         " hold a value the game cannot read and read as absent");
        return std::nullopt;
    }

    // The whole staged set in one transaction; the reason on failure.
    std::optional<std::string> write() {
        if (!db) return std::string("no store file is open");
        int rc = begin.run();
        if (rc != SQLITE_DONE) return std::string(sqlite3_errmsg(db));
        for (const auto& [name, value] : pendingPlain) {
            if (std::holds_alternative<std::monostate>(value)) {
                bindText(deletePlain.get(), 1, name);
                rc = deletePlain.run();
            } else {
                sqlite3_stmt* statement = setPlain.get();
                bindText(statement, 1, name);
                if (const auto* number = std::get_if<std::int32_t>(&value))
                    sqlite3_bind_int(statement, 2, *number);
                else if (const auto* real = std::get_if<float>(&value))
                    sqlite3_bind_double(statement, 2, *real);
                else
                    bindText(statement, 2, std::get<std::string>(value));
                rc = setPlain.run();
            }
            if (rc != SQLITE_DONE) return abandon();
        }
        for (const auto& [name, value] : pendingGuarded) {
            if (const auto* number = std::get_if<std::int32_t>(&value)) {
                bindBlob(setGuarded.get(), 1, key.nameId(name));
                bindBlob(setGuarded.get(), 2, key.seal(name, *number));
                rc = setGuarded.run();
            } else {
                bindBlob(deleteGuarded.get(), 1, key.nameId(name));
                rc = deleteGuarded.run();
            }
            if (rc != SQLITE_DONE) return abandon();
        }
        if (commit.run() != SQLITE_DONE) return abandon();
        pendingPlain.clear();
        pendingGuarded.clear();
        return std::nullopt;
    }

    std::string abandon() {
        std::string why = sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) rollback.run();
        return why;
    }
};

StoreDatabase::StoreDatabase(const std::filesystem::path& dataDir, StoreObserver* observer)
    : observer_(observer), file_(dataDir.empty() ? std::filesystem::path() : dataDir / "steppe.db") {
    if (dataDir.empty()) {
        impl_ = std::make_unique<Impl>(dataDir, observer_);
        if (auto failure = impl_->open(file_, observer_); failure && observer_)
            observer_->storeLog(true, "the stores could not be made in memory (" + failure->why + ")");
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    if (error && observer_)
        observer_->storeLog(true,
                            "data folder " + dataDir.string() + " could not be made: " + error.message());
    impl_ = std::make_unique<Impl>(dataDir, observer_);
    auto failure = impl_->open(file_, observer_);
    if (!failure) return;
    if (!failure->badFile) {
        if (observer_)
            observer_->storeLog(true, "store file " + file_.string() + " could not be opened (" +
                                          failure->why +
                                          "); the stores run in memory only and will not be saved");
        return;
    }
    const auto aside = keepAside(file_, "corrupt");
    if (!aside) {
        if (observer_)
            observer_->storeLog(true, "store file " + file_.string() + " is not a usable store (" +
                                          failure->why +
                                          ") and could not be moved aside; the stores run in memory only");
        return;
    }
    // The write-ahead log belongs to the bad file; left here it could be replayed into the fresh one.
    std::filesystem::path wal = file_, walAside = *aside, shm = file_;
    wal += "-wal";
    walAside += "-wal";
    shm += "-shm";
    if (std::filesystem::exists(wal, error)) std::filesystem::rename(wal, walAside, error);
    std::filesystem::remove(shm, error);
    const auto again = impl_->open(file_, observer_);
    if (observer_)
        observer_->storeLog(true, "store file " + file_.string() + " is not a usable store (" + failure->why +
                                      "); kept aside as " + aside->string() +
                                      (again ? "; a fresh store could not be made either (" + again->why +
                                                   "), the stores run in memory only"
                                             : "; starting a fresh store"));
}

StoreDatabase::~StoreDatabase() {
    commitFrame();
}

StoreDatabase::Entries<StoreValue> StoreDatabase::takePlainEntries() {
    return std::move(impl_->plain);
}

StoreDatabase::Entries<std::int32_t> StoreDatabase::takeGuardedEntries() {
    return std::move(impl_->guarded);
}

void StoreDatabase::stage(StoreKind store, std::string_view key, const StoreValue& value) {
    auto& pending = store == StoreKind::plain ? impl_->pendingPlain : impl_->pendingGuarded;
    pending.insert_or_assign(std::string(key), value);
    if (observer_)
        observer_->storeWrite(store, std::holds_alternative<std::monostate>(value) ? "delete" : "set", key,
                              value);
}

bool StoreDatabase::pending() const {
    return !impl_->pendingPlain.empty() || !impl_->pendingGuarded.empty();
}

bool StoreDatabase::commitFrame() {
    if (!pending()) return true;
    const auto why = impl_->write();
    if (!why) {
        if (impl_->failing && observer_)
            observer_->storeLog(false, "stores saved to " + file_.string() + " again");
        impl_->failing = false;
        return true;
    }
    // One line per run of failures: a full disk would otherwise fill the log at the frame rate.
    if (!impl_->failing && observer_)
        observer_->storeLog(true, "could not save the stores to " + file_.string() + " (" + *why +
                                      "); the changes are kept and saved at the next frame end");
    impl_->failing = true;
    return false;
}

bool StoreDatabase::save() {
    if (!commitFrame()) return false;
    if (observer_) observer_->storeWrite(StoreKind::plain, "save", "", StoreValue{});
    return true;
}

} // namespace steppe
