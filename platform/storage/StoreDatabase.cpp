#include "platform/storage/StoreDatabase.h"

#include "platform/storage/DurableFolder.h"
#include "platform/storage/GuardedLedger.h"
#include "platform/storage/InstallKey.h"
#include "platform/storage/KeepAside.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace steppe {

namespace {

// A commit should not stall the frame for long when another process (`steppe store`) holds the file.
constexpr int busyMilliseconds = 20;

// The data folder's files are opened without following links: a link planted there reaches nothing.
constexpr int openFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;

constexpr const char* ledgerSchema = "CREATE TABLE IF NOT EXISTS ledger(id INTEGER PRIMARY KEY, "
                                     "sealed BLOB NOT NULL);";
constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS plain(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
    "CREATE TABLE IF NOT EXISTS guarded(id BLOB PRIMARY KEY NOT NULL, "
    "sealed BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS ledger(id INTEGER PRIMARY KEY, sealed BLOB NOT NULL);";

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

// The file's own bytes are at fault, not the machine: a plain error while reading a file SQLite opened is one
// too ("unsupported file format" from a header with a version no SQLite writes), and such a file would never
// open on a later run either.
bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
           primary == SQLITE_ERROR;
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

std::filesystem::path withSuffix(std::filesystem::path file, std::string_view suffix) {
    file += std::string(suffix);
    return file;
}

// A new store is made whole beside its name and put into place, so a crash never leaves a file that is
// half a store (an empty one, say) under the store's name: what is found there is always worth reading.
std::optional<std::string> makeStore(const std::filesystem::path& file) {
    const std::filesystem::path temporary = withSuffix(file, ".new");
    std::error_code error;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(withSuffix(temporary, suffix), error);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temporary.c_str(), &db, openFlags, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA synchronous=FULL; PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
    std::string why = rc == SQLITE_OK ? "" : db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (sqlite3_close(db) != SQLITE_OK && why.empty()) why = "it could not be closed";
    // Linked into place rather than renamed, so a store that another process made meanwhile is never
    // replaced; where the file system has no links, renamed.
    if (why.empty() && ::link(temporary.c_str(), file.c_str()) != 0 && errno != EEXIST &&
        ::rename(temporary.c_str(), file.c_str()) != 0)
        why = std::strerror(errno);
    std::filesystem::remove(temporary, error);
    if (!why.empty()) return why;
    const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : std::string(separator)) + part;
    return text;
}

} // namespace

struct StoreDatabase::Impl {
    InstallKey key;
    sqlite3* db = nullptr;
    Statement begin, commit, rollback, setPlain, deletePlain, setGuarded, deleteGuarded, clearLedger,
        setLedger;
    Entries<StoreValue> plain;
    Entries<std::int32_t> guarded;
    StoreDatabase::Keys held;
    Entries<StoreValue> pendingPlain;
    Entries<StoreValue> pendingGuarded;
    // The ledger as the file holds it once the next commit is in; that commit writes it whole.
    GuardedLedger ledger;
    bool ledgerDue = false;
    // Guarded rows refused for tampering, removed by the next commit (a copy of the file keeps them).
    std::vector<InstallKey::Bytes> dropRows;
    bool failing = false;

    Impl(const std::filesystem::path& dataDir, StoreObserver* observer) : key(dataDir, observer) {}
    ~Impl() { close(); }

    void close() {
        for (Statement* statement : {&begin, &commit, &rollback, &setPlain, &deletePlain, &setGuarded,
                                     &deleteGuarded, &clearLedger, &setLedger})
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
        if (!inMemory) {
            std::error_code error;
            const auto status = std::filesystem::symlink_status(file, error);
            if (std::filesystem::is_symlink(status)) return OpenFailure{"it is a link, not a file", true};
            if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
                return OpenFailure{"it is not a regular file", true};
            if (std::filesystem::exists(status) && std::filesystem::file_size(file, error) == 0 && !error)
                return OpenFailure{"it is empty", true};
            if (!std::filesystem::exists(status))
                if (auto why = makeStore(file)) return OpenFailure{"a new store could not be made: " + *why};
        }
        int rc = sqlite3_open_v2(inMemory ? ":memory:" : file.c_str(), &db, openFlags, nullptr);
        if (rc == SQLITE_CANTOPEN_SYMLINK) {
            close();
            return OpenFailure{"it is a link, not a file", true};
        }
        if (rc != SQLITE_OK) return fail(rc);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, busyMilliseconds);
        if ((rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(rc);
        // Nothing is written before the file is known to be ours: a bad file is kept aside as it was found.
        if (auto failure = check()) return failure;
        const auto tables = tableNames();
        if (!tables) return fail(sqlite3_errcode(db));
        if (!tables->empty() && *tables != "guarded,ledger,plain" && *tables != "guarded,plain")
            return notOurs("it holds tables " + *tables);
        // WAL with full sync: a commit is whole on disk when it returns, and a crash at any point leaves
        // the last whole commit.
        if ((rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(rc);
        // A store from before the ledger gets its table; its entries get their versions at the first commit.
        if (*tables != "guarded,ledger,plain" &&
            (rc = sqlite3_exec(db, tables->empty() ? schema : ledgerSchema, nullptr, nullptr, nullptr)) !=
                SQLITE_OK)
            return fail(rc);
        if (!begin.prepare(db, "BEGIN IMMEDIATE") || !commit.prepare(db, "COMMIT") ||
            !rollback.prepare(db, "ROLLBACK") ||
            !setPlain.prepare(db, "INSERT INTO plain(key, value) VALUES(?1, ?2) "
                                  "ON CONFLICT(key) DO UPDATE SET value = excluded.value") ||
            !deletePlain.prepare(db, "DELETE FROM plain WHERE key = ?1") ||
            !setGuarded.prepare(db, "INSERT INTO guarded(id, sealed) VALUES(?1, ?2) "
                                    "ON CONFLICT(id) DO UPDATE SET sealed = excluded.sealed") ||
            !deleteGuarded.prepare(db, "DELETE FROM guarded WHERE id = ?1") ||
            !clearLedger.prepare(db, "DELETE FROM ledger") ||
            !setLedger.prepare(db, "INSERT INTO ledger(id, sealed) VALUES(1, ?1)"))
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

    // A guarded row as found: its id and, when it opens under this key, what it holds.
    struct Row {
        InstallKey::Bytes id;
        std::optional<InstallKey::Opened> opened;
        bool moved = false;
    };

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
            case SQLITE_FLOAT: {
                const auto value = static_cast<float>(sqlite3_column_double(rows.get(), 1));
                if (std::isfinite(value))
                    plain[std::move(key)] = value;
                else
                    ++unusable;
                break;
            }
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

        std::vector<Row> found;
        if (!rows.prepare(db, "SELECT id, sealed FROM guarded")) return fail(sqlite3_errcode(db));
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            const auto* id = static_cast<const unsigned char*>(sqlite3_column_blob(rows.get(), 0));
            const auto* sealed = static_cast<const unsigned char*>(sqlite3_column_blob(rows.get(), 1));
            Row row;
            if (id) row.id.assign(id, id + sqlite3_column_bytes(rows.get(), 0));
            if (sealed)
                row.opened =
                    key.open({sealed, static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 1))});
            // A blob that opens but belongs to another row was moved there by hand.
            if (row.opened && key.nameId(row.opened->name) != row.id) row.moved = true;
            found.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            rows.finalize();
            return fail(rc);
        }
        rows.finalize();

        std::vector<InstallKey::Bytes> ledgers;
        if (!rows.prepare(db, "SELECT sealed FROM ledger")) return fail(sqlite3_errcode(db));
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            const auto* sealed = static_cast<const unsigned char*>(sqlite3_column_blob(rows.get(), 0));
            ledgers.emplace_back(sealed, sealed + (sealed ? sqlite3_column_bytes(rows.get(), 0) : 0));
        }
        if (rc != SQLITE_DONE) {
            rows.finalize();
            return fail(rc);
        }
        rows.finalize();

        if (unusable > 0 && observer)
            observer->storeLog(true, std::to_string(unusable) + " plain " +
                                         (unusable == 1 ? "entry" : "entries") + " in " + file.string() +
                                         " hold a value the game cannot read and read as absent");
        takeGuarded(found, ledgers, file, observer);
        return std::nullopt;
    }

    // Which guarded rows hold, against the ledger. A key the ledger has held never falls back to the plain
    // store, so a row deleted or altered by hand takes no plain value with it; a ledger that is gone, broken
    // or older than the rows leaves nothing to trust, and every key reads as absent.
    void takeGuarded(const std::vector<Row>& found, const std::vector<InstallKey::Bytes>& ledgers,
                     const std::filesystem::path& file, StoreObserver* observer) {
        const auto report = [&](bool error, const std::string& text) {
            if (observer) observer->storeLog(error, text);
        };
        std::optional<GuardedLedger> opened;
        std::string tampering;
        if (ledgers.size() == 1) {
            if (const auto bytes = key.openLedger(ledgers[0])) opened = GuardedLedger::decode(*bytes);
            if (!opened)
                tampering = key.made()
                                ? "the install key is new beside a ledger sealed under another"
                                : "its ledger does not open (altered, or sealed under another install key)";
        } else if (ledgers.size() > 1) {
            tampering = "its ledger is in pieces";
        } else if (!found.empty()) {
            // A store from before the ledger: rows of the unversioned form only, and all of them ours. Every
            // store the ledger has seen holds versioned rows only, so it can never pass for one of these.
            const bool before = std::all_of(found.begin(), found.end(), [](const Row& row) {
                return row.opened && !row.moved && row.opened->unversioned;
            });
            if (!before)
                tampering = key.made() ? "the install key is new beside entries sealed under another"
                                       : "its ledger is missing";
            else {
                for (const Row& row : found) {
                    guarded[row.opened->name] = row.opened->value;
                    held.insert(row.opened->name);
                    pendingGuarded[row.opened->name] = row.opened->value; // sealed anew, with versions
                }
                report(false, std::to_string(found.size()) + " guarded entries in " + file.string() +
                                  ", saved before the store kept a ledger, are sealed anew with versions");
                return;
            }
        }

        std::vector<std::string> problems;
        int unattributed = 0;
        if (opened) {
            std::vector<std::pair<InstallKey::Bytes, std::string>> names;
            for (const auto& [name, entry] : opened->keys)
                names.emplace_back(key.nameId(name), name);
            Entries<std::string> verdicts;
            for (const Row& row : found) {
                if (row.opened && !row.moved) {
                    const auto listed = opened->keys.find(row.opened->name);
                    const bool older =
                        listed != opened->keys.end() &&
                        (row.opened->unversioned || row.opened->version < listed->second.version);
                    if (older) {
                        verdicts[row.opened->name] = "an earlier copy";
                        continue;
                    }
                    if (listed == opened->keys.end() || row.opened->version != listed->second.version ||
                        !listed->second.live) {
                        tampering = "its ledger is older than its entries";
                        break;
                    }
                    guarded[row.opened->name] = row.opened->value;
                    continue;
                }
                const auto name = std::find_if(names.begin(), names.end(),
                                               [&](const auto& known) { return known.first == row.id; });
                if (name != names.end())
                    verdicts[name->second] = "altered";
                else
                    ++unattributed;
            }
            for (const auto& [name, entry] : opened->keys)
                if (entry.live && !guarded.count(name) && !verdicts.count(name)) verdicts[name] = "missing";
            for (const auto& [name, verdict] : verdicts)
                problems.push_back(name + " (" + verdict + ")");
        }

        if (!tampering.empty()) {
            // What the ledger or the rows name is held from now on, and so is every plain key there now:
            // a plain value planted beside the damage never becomes a guarded one, in this run or a later.
            guarded.clear();
            GuardedLedger repaired;
            if (opened) repaired = *opened;
            for (const Row& row : found) {
                if (!row.opened) continue;
                auto& entry = repaired.keys[row.opened->name];
                entry.version = std::max(entry.version, row.opened->version);
                dropRows.push_back(row.id);
            }
            for (const auto& [name, value] : plain)
                repaired.keys.try_emplace(name);
            for (auto& [name, entry] : repaired.keys) {
                ++entry.version;
                entry.live = false;
                held.insert(name);
            }
            ledger = std::move(repaired);
            ledgerDue = true;
            const std::string copy = keepCopy(file);
            report(true, "the guarded store in " + file.string() + " cannot be trusted (" + tampering +
                             "): every guarded entry reads as absent and no plain entry takes its place" +
                             copy);
            return;
        }
        if (opened) {
            ledger = std::move(*opened);
            for (const auto& [name, entry] : ledger.keys)
                held.insert(name);
        }
        if (unattributed > 0)
            problems.push_back(std::to_string(unattributed) + " more that failed to open (altered, or sealed "
                                                              "under another install key)");
        if (!problems.empty())
            report(true, "guarded entries in " + file.string() +
                             " read as absent: " + joined(problems, ", ") +
                             "; a key the store has held never takes a plain value in their place");
    }

    // The file as it was found, for support, before the repair writes over the refused rows.
    std::string keepCopy(const std::filesystem::path& file) {
        for (int n = 1; n < 10000; ++n) {
            const std::filesystem::path copy = withSuffix(file, ".tampered-" + std::to_string(n));
            std::error_code error;
            if (std::filesystem::exists(std::filesystem::symlink_status(copy, error))) continue;
            Statement vacuum;
            if (!vacuum.prepare(db, "VACUUM INTO ?1")) break;
            bindText(vacuum.get(), 1, copy.string());
            if (vacuum.run() != SQLITE_DONE) break;
            return "; the file as found is kept as " + copy.string();
        }
        return "; a copy of the file as found could not be kept";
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
        for (const InstallKey::Bytes& id : dropRows) {
            bindBlob(deleteGuarded.get(), 1, id);
            if (deleteGuarded.run() != SQLITE_DONE) return abandon();
        }
        // Every write raises its key's version, in the row and in the ledger of the same transaction.
        GuardedLedger next = ledger;
        for (const auto& [name, value] : pendingGuarded) {
            GuardedLedger::Key& entry = next.keys[name];
            ++entry.version;
            entry.live = std::holds_alternative<std::int32_t>(value);
            if (const auto* number = std::get_if<std::int32_t>(&value)) {
                bindBlob(setGuarded.get(), 1, key.nameId(name));
                bindBlob(setGuarded.get(), 2, key.seal(name, *number, entry.version));
                rc = setGuarded.run();
            } else {
                bindBlob(deleteGuarded.get(), 1, key.nameId(name));
                rc = deleteGuarded.run();
            }
            if (rc != SQLITE_DONE) return abandon();
        }
        if (!pendingGuarded.empty() || ledgerDue) {
            if (clearLedger.run() != SQLITE_DONE) return abandon();
            bindBlob(setLedger.get(), 1, key.sealLedger(next.encode()));
            if (setLedger.run() != SQLITE_DONE) return abandon();
        }
        if (commit.run() != SQLITE_DONE) return abandon();
        ledger = std::move(next);
        ledgerDue = false;
        dropRows.clear();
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
        if (auto failure = impl_->open(file_, observer_))
            report(true, "the stores could not be made in memory (" + failure->why + ")");
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    if (error && observer_)
        observer_->storeLog(true,
                            "data folder " + dataDir.string() + " could not be made: " + error.message());
    impl_ = std::make_unique<Impl>(dataDir, observer_);
    // SQLite opens the files beside the store without following links too, and would refuse the store for
    // good; a link (or anything but a file) there is never SQLite's own.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path beside = withSuffix(file_, suffix);
        const auto status = std::filesystem::symlink_status(beside, error);
        if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) continue;
        const auto aside = keepAside(beside, "corrupt");
        report(true,
               beside.string() + " is not a file of the store's; " +
                   (aside ? "kept aside as " + aside->string() : std::string("could not be moved aside")));
    }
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
    return !impl_->pendingPlain.empty() || !impl_->pendingGuarded.empty() || impl_->ledgerDue;
}

bool StoreDatabase::persistent() const {
    return impl_->db != nullptr;
}

StoreDatabase::Keys StoreDatabase::takeHeldKeys() {
    return std::move(impl_->held);
}

void StoreDatabase::report(bool error, std::string_view text) {
    if (observer_) observer_->storeLog(error, text);
}

bool StoreDatabase::commitFrame() {
    if (!pending()) return true;
    const auto why = impl_->write();
    if (!why) {
        DurableFolder::flush();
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
