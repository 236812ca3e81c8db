#include "platform/storage/StoreDatabase.h"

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
#include <sys/file.h>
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

// A commit folds the write-ahead log back into the store every few pages and the log is cut back to a small
// size, so the folder's files stay within a few hundred kilobytes: a small or nearly full disk holds them.
constexpr int checkpointPages = 32;
constexpr int walBytesKept = 64 * 1024;

// The tables as SQLite keeps their text in sqlite_schema.
constexpr const char* plainTable = "CREATE TABLE plain(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
constexpr const char* guardedTable =
    "CREATE TABLE guarded(id BLOB PRIMARY KEY NOT NULL, sealed BLOB NOT NULL)";
constexpr const char* ledgerTable = "CREATE TABLE ledger(id INTEGER PRIMARY KEY, sealed BLOB NOT NULL)";

// Everything a store of ours holds in sqlite_schema; stores made before the ledger lack its table. Anything
// else (a trigger, a view, another index or table, a column changed) would let the file answer or refuse
// writes behind the store's back.
struct SchemaEntry {
    std::string_view type, name, table;
    const char* sql; // null for SQLite's own index of a primary key
};
constexpr SchemaEntry ourSchema[] = {
    {"table", "plain", "plain", plainTable},
    {"index", "sqlite_autoindex_plain_1", "plain", nullptr},
    {"table", "guarded", "guarded", guardedTable},
    {"index", "sqlite_autoindex_guarded_1", "guarded", nullptr},
    {"table", "ledger", "ledger", ledgerTable},
};

std::string createTables(bool withLedger) {
    std::string sql = std::string(plainTable) + ";" + guardedTable + ";";
    if (withLedger) sql += std::string(ledgerTable) + ";";
    return sql;
}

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
// half a store (an empty one, say) under the store's name: what is found there is always worth reading. It
// holds its sealed ledger from the start, so a store of ours without one has lost it.
std::optional<std::string> makeStore(const std::filesystem::path& file, const InstallKey::Bytes& ledger) {
    const std::filesystem::path temporary = withSuffix(file, ".new");
    std::error_code error;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(withSuffix(temporary, suffix), error);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temporary.c_str(), &db, openFlags, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA synchronous=FULL; PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, createTables(true).c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        Statement insert;
        rc = insert.prepare(db, "INSERT INTO ledger(id, sealed) VALUES(1, ?1)") ? SQLITE_OK : SQLITE_ERROR;
        if (rc == SQLITE_OK) {
            bindBlob(insert.get(), 1, ledger);
            rc = insert.run();
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
    }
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

// Held while a process looks for the store and the key and makes what is missing: two games starting at
// once on a new folder would otherwise each make a key, and one would seal under a key the file never holds.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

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
        setLedger, readLedger;
    Entries<StoreValue> plain;
    Entries<std::int32_t> guarded;
    StoreDatabase::Keys held;
    Entries<StoreValue> pendingPlain;
    Entries<StoreValue> pendingGuarded;
    // The ledger as the file holds it once the next commit is in; that commit writes it whole.
    GuardedLedger ledger;
    bool ledgerDue = false;
    // The sealed ledger as this run last read or wrote it: another one in the file at a commit was written by
    // another process (a second game, `steppe store`) and is taken in before this run's writes go on top.
    InstallKey::Bytes ledgerSeen;
    // Keys whose entry another process saved while this run wrote them too, reported once each.
    StoreDatabase::Keys overwritten;
    bool ledgerOverwritten = false;
    // Guarded rows refused for tampering, removed by the next commit (a copy of the file keeps them).
    std::vector<InstallKey::Bytes> dropRows;
    bool failing = false;
    StoreObserver* observer = nullptr;
    std::filesystem::path storeFile;

    Impl(const std::filesystem::path& dataDir, StoreObserver* watcher)
        : key(dataDir, watcher), observer(watcher) {}
    ~Impl() { close(); }

    void report(bool error, const std::string& text) {
        if (observer) observer->storeLog(error, text);
    }

    void close() {
        for (Statement* statement : {&begin, &commit, &rollback, &setPlain, &deletePlain, &setGuarded,
                                     &deleteGuarded, &clearLedger, &setLedger, &readLedger})
            statement->finalize();
        sqlite3_close_v2(db);
        db = nullptr;
    }

    std::optional<OpenFailure> fail(int rc) {
        OpenFailure failure{db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), isDamage(rc)};
        close();
        return failure;
    }

    // A database, but not ours.
    std::optional<OpenFailure> notOurs(std::string why) {
        close();
        return OpenFailure{std::move(why), true};
    }

    // What an open that failed had read of its file.
    void forget() {
        plain.clear();
        guarded.clear();
        held.clear();
        pendingPlain.clear();
        pendingGuarded.clear();
        found.clear();
        ledgers.clear();
        dropRows.clear();
        ledgerSeen.clear();
        ledger = GuardedLedger{};
        ledgerDue = false;
        unusablePlain = 0;
    }

    // `afterKeptAside`: the store file was just kept aside as bad, which its own line reports.
    std::optional<OpenFailure> open(const std::filesystem::path& file, bool afterKeptAside) {
        storeFile = file;
        forget();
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
            const FolderLock lock(file.parent_path());
            if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
                // Beside a key that has sealed entries the store's ledger is gone with its file: what it held
                // is not known, so no plain value found later passes for a guarded one.
                GuardedLedger fresh;
                fresh.commits = key.commits().value_or(0);
                fresh.lost = !key.made();
                if (auto why = makeStore(file, key.sealLedger(fresh.encode())))
                    return OpenFailure{"a new store could not be made: " + *why};
                if (fresh.lost && !afterKeptAside)
                    report(false,
                           "no store file beside the install key in " + file.parent_path().string() +
                               ": a fresh store is begun, and no plain value in it passes for a guarded one");
            }
            // A new key is written only now, after the store it seals: a first run cut short leaves no key
            // beside a missing store.
            key.keep();
        }
        int rc = sqlite3_open_v2(inMemory ? ":memory:" : file.c_str(), &db, openFlags, nullptr);
        if (rc == SQLITE_CANTOPEN_SYMLINK) {
            close();
            return OpenFailure{"it is a link, not a file", true};
        }
        if (rc != SQLITE_OK) return fail(rc);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, busyMilliseconds);
        // Nothing is written before the file is known to be ours: a bad file is kept aside as it was found,
        // its write-ahead log not folded into it on close either.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if ((rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(rc);
        if (auto failure = check()) return failure;
        bool withLedger = false, empty = false;
        if (auto failure = checkSchema(withLedger, empty)) return failure;
        if (auto failure = load(withLedger, empty)) return failure;
        if (!inMemory)
            if (auto why = tryCommit(withLedger, empty)) return notOurs("it takes no commit: " + *why);
        // WAL with full sync: a commit is whole on disk when it returns, and a crash at any point leaves
        // the last whole commit.
        if ((rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(rc);
        const std::string limits = "PRAGMA wal_autocheckpoint=" + std::to_string(checkpointPages) +
                                   "; PRAGMA journal_size_limit=" + std::to_string(walBytesKept);
        if ((rc = sqlite3_exec(db, limits.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
        // A store from before the ledger gets its table; its entries get their versions at the first commit.
        if (!withLedger &&
            (rc = sqlite3_exec(db,
                               empty ? createTables(true).c_str() : (std::string(ledgerTable) + ";").c_str(),
                               nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(rc);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        if (!begin.prepare(db, "BEGIN IMMEDIATE") || !commit.prepare(db, "COMMIT") ||
            !rollback.prepare(db, "ROLLBACK") ||
            !setPlain.prepare(db, "INSERT INTO plain(key, value) VALUES(?1, ?2) "
                                  "ON CONFLICT(key) DO UPDATE SET value = excluded.value") ||
            !deletePlain.prepare(db, "DELETE FROM plain WHERE key = ?1") ||
            !setGuarded.prepare(db, "INSERT INTO guarded(id, sealed) VALUES(?1, ?2) "
                                    "ON CONFLICT(id) DO UPDATE SET sealed = excluded.sealed") ||
            !deleteGuarded.prepare(db, "DELETE FROM guarded WHERE id = ?1") ||
            !clearLedger.prepare(db, "DELETE FROM ledger") ||
            !setLedger.prepare(db, "INSERT INTO ledger(id, sealed) VALUES(1, ?1)") ||
            !readLedger.prepare(db, "SELECT sealed FROM ledger"))
            return notOurs(std::string("its tables are not a store's: ") + sqlite3_errmsg(db));
        if (unusablePlain > 0)
            report(true, std::to_string(unusablePlain) + " plain " +
                             (unusablePlain == 1 ? "entry" : "entries") + " in " + file.string() +
                             " hold a value the game cannot read and read as absent");
        takeGuarded(file);
        return std::nullopt;
    }

    std::optional<OpenFailure> check() {
        Statement quickCheck;
        if (!quickCheck.prepare(db, "PRAGMA integrity_check")) return fail(sqlite3_errcode(db));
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

    // The file's schema against ours, entry by entry. `empty`: no schema at all, a database made by hand.
    std::optional<OpenFailure> checkSchema(bool& withLedger, bool& empty) {
        Statement entries;
        if (!entries.prepare(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema"))
            return fail(sqlite3_errcode(db));
        const auto text = [&](int column) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(entries.get(), column));
            return value ? std::optional<std::string>(value) : std::nullopt;
        };
        std::set<std::string_view> seen;
        std::vector<std::string> strangers;
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(entries.get())) == SQLITE_ROW) {
            const auto type = text(0), name = text(1), table = text(2), sql = text(3);
            const auto* ours =
                std::find_if(std::begin(ourSchema), std::end(ourSchema), [&](const SchemaEntry& entry) {
                    return type && name && table && entry.type == *type && entry.name == *name &&
                           entry.table == *table && (entry.sql ? sql && *sql == entry.sql : !sql);
                });
            if (ours == std::end(ourSchema))
                strangers.push_back((type ? *type : "?") + " " + (name ? *name : "?"));
            else
                seen.insert(ours->name);
        }
        if (rc != SQLITE_DONE) {
            entries.finalize();
            return fail(rc);
        }
        entries.finalize();
        if (!strangers.empty()) return notOurs("its schema is not a store's: " + joined(strangers, ", "));
        empty = seen.empty();
        withLedger = seen.count("ledger") > 0;
        if (!empty && seen.size() != std::size(ourSchema) - (withLedger ? 0 : 1))
            return notOurs("its schema is not a store's: a table or index is missing");
        return std::nullopt;
    }

    // The file's bytes as they stand, copied into memory, take one commit of every kind a store makes; a file
    // that refuses it (a header no store writes, damage the check does not reach) would never save again.
    std::optional<std::string> tryCommit(bool withLedger, bool empty) {
        sqlite3_int64 size = 0;
        unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0);
        if (!bytes) return std::string("it could not be read whole");
        // Every store is UTF-8; SQLite reads a text encoding it does not know as one and then refuses to
        // attach a copy of the file beside it, which is how a tampered store is kept.
        if (size >= 100 && !(bytes[56] == 0 && bytes[57] == 0 && bytes[58] == 0 && bytes[59] == 1)) {
            sqlite3_free(bytes);
            return std::string("its header names a text encoding other than UTF-8");
        }
        // The copy lives in memory, where a write-ahead log cannot; a format version no SQLite writes stays
        // as found, for the copy to refuse as the file would.
        for (const int at : {18, 19})
            if (size > at && bytes[at] == 2) bytes[at] = 1;
        sqlite3* copy = nullptr;
        std::string why;
        if (sqlite3_open_v2(":memory:", &copy, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_free(bytes);
            why = copy ? sqlite3_errmsg(copy) : "out of memory";
        } else if (sqlite3_deserialize(copy, "main", bytes, size, size,
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) !=
                   SQLITE_OK) {
            why = sqlite3_errmsg(copy);
        } else {
            std::string sql = empty ? createTables(true) : withLedger ? "" : std::string(ledgerTable) + ";";
            sql += "BEGIN IMMEDIATE;"
                   "INSERT INTO plain(key, value) VALUES('', 0) ON CONFLICT(key) DO UPDATE SET value = 1;"
                   "UPDATE plain SET value = value;"
                   "INSERT INTO guarded(id, sealed) VALUES(x'00', x'00') "
                   "ON CONFLICT(id) DO UPDATE SET sealed = x'01';"
                   "UPDATE guarded SET sealed = sealed;"
                   "DELETE FROM ledger; INSERT INTO ledger(id, sealed) VALUES(1, x'00');"
                   "COMMIT;";
            char* message = nullptr;
            if (sqlite3_exec(copy, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
                why = message ? message : "the commit failed";
            sqlite3_free(message);
        }
        sqlite3_close(copy);
        if (why.empty()) return std::nullopt;
        return why;
    }

    // A guarded row as found: its id and, when it opens under this key, what it holds.
    struct Row {
        InstallKey::Bytes id;
        std::optional<InstallKey::Opened> opened;
        bool moved = false;
    };
    std::vector<Row> found;
    std::vector<InstallKey::Bytes> ledgers;
    int unusablePlain = 0; // plain rows holding a value the game cannot read

    // Every row in one read transaction: another process committing meanwhile can never make the ledger
    // and the entries read from two different moments.
    std::optional<OpenFailure> load(bool withLedger, bool empty) {
        if (empty) return std::nullopt;
        int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        Statement rows;
        int unusable = 0;
        if (!rows.prepare(db, "SELECT key, value FROM plain")) return fail(sqlite3_errcode(db));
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

        if (withLedger) {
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
        }
        if ((rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);

        unusablePlain = unusable;
        return std::nullopt;
    }

    // Which guarded rows hold, against the ledger and the install key's count of commits. A key the ledger
    // has held never falls back to the plain store, so a row deleted or altered by hand takes no plain value
    // with it; a ledger that is gone, broken, older than the rows or older than the last commit leaves
    // nothing to trust, and every key reads as absent.
    void takeGuarded(const std::filesystem::path& file) {
        std::optional<GuardedLedger> opened;
        std::string tampering;
        // The keys the ledger held are not all known: a plain value never passes for a guarded one again.
        bool heldUnknown = false;
        const std::optional<std::uint64_t> counted =
            key.made() ? std::optional<std::uint64_t>(0) : key.commits();
        const bool nothingStored = plain.empty() && found.empty();
        if (ledgers.size() == 1) {
            if (const auto bytes = key.openLedger(ledgers[0])) opened = GuardedLedger::decode(*bytes);
            if (opened) {
                ledgerSeen = ledgers[0];
                if (!counted) {
                    tampering = "the count of commits kept with its install key was altered";
                } else if (opened->commits < *counted) {
                    tampering = "its guarded entries and ledger are older than its last save";
                    heldUnknown = true;
                }
            } else if (key.made() && nothingStored) {
                // A first run stopped between making the store and writing its key: nothing was ever kept.
                ledgerDue = true;
                return;
            } else {
                tampering = key.made()
                                ? "the install key is new beside a ledger sealed under another"
                                : "its ledger does not open (altered, or sealed under another install key)";
            }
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
                ledger.commits = counted.value_or(0);
                report(false, std::to_string(found.size()) + " guarded entries in " + file.string() +
                                  ", saved before the store kept a ledger, are sealed anew with versions");
                return;
            }
        } else if (!key.made()) {
            // Every store of ours holds its ledger from the start, so beside an install key that has sealed
            // entries a missing one was taken out, and the plain entries are what a first start would move
            // over.
            tampering = "its ledger is missing";
        } else {
            ledgerDue = true;
            return;
        }
        if (!opened) heldUnknown = true;

        std::vector<std::string> problems;
        int unattributed = 0;
        if (opened && tampering.empty()) {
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
            repaired.commits = std::max(repaired.commits, counted.value_or(0));
            repaired.lost = repaired.lost || heldUnknown;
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

    // The ledger this commit writes over: this run's, with whatever another process committed since this
    // run last read or wrote it taken in, so a second writer's keys and versions are never dropped.
    GuardedLedger ledgerToWrite() {
        std::vector<InstallKey::Bytes> onFile;
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(readLedger.get())) == SQLITE_ROW) {
            const auto* sealed = static_cast<const unsigned char*>(sqlite3_column_blob(readLedger.get(), 0));
            onFile.emplace_back(sealed, sealed + (sealed ? sqlite3_column_bytes(readLedger.get(), 0) : 0));
        }
        sqlite3_reset(readLedger.get());
        GuardedLedger base = ledger;
        if (rc != SQLITE_DONE || (onFile.size() == 1 && onFile[0] == ledgerSeen)) return base;
        std::optional<GuardedLedger> theirs;
        if (onFile.size() == 1)
            if (const auto bytes = key.openLedger(onFile[0])) theirs = GuardedLedger::decode(*bytes);
        if (!theirs) {
            if (!ledgerOverwritten && !onFile.empty())
                report(true, "the guarded store's ledger in " + storeFile.string() +
                                 " was changed outside the game while it ran; this run's ledger replaces it");
            ledgerOverwritten = true;
            return base;
        }
        for (const auto& [name, entry] : theirs->keys) {
            auto& mine = base.keys[name];
            if (mine.version == entry.version && mine.live == entry.live) continue;
            if (pendingGuarded.count(name) && overwritten.insert(name).second)
                report(true,
                       "guarded entry '" + name + "' in " + storeFile.string() +
                           " was saved by another run of the game meanwhile; this run's value replaces it");
            mine.version = std::max(mine.version, entry.version);
            mine.live = entry.live;
        }
        base.commits = std::max(base.commits, theirs->commits);
        base.lost = base.lost || theirs->lost;
        return base;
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
        const bool ledgerWritten = !pendingGuarded.empty() || ledgerDue;
        // Every write raises its key's version, in the row and in the ledger of the same transaction.
        GuardedLedger next = ledgerWritten ? ledgerToWrite() : ledger;
        InstallKey::Bytes sealed;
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
        if (ledgerWritten) {
            ++next.commits;
            sealed = key.sealLedger(next.encode());
            if (clearLedger.run() != SQLITE_DONE) return abandon();
            bindBlob(setLedger.get(), 1, sealed);
            if (setLedger.run() != SQLITE_DONE) return abandon();
        }
        if (commit.run() != SQLITE_DONE) return abandon();
        if (ledgerWritten) {
            ledgerSeen = std::move(sealed);
            key.countCommits(next.commits);
        }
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

    // After a failed commit: the write-ahead log folded back and cut to nothing, which gives a full disk back
    // the room the log took. Another process reading the file may hold it; the next failure tries again.
    void makeRoom() {
        if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
};

StoreDatabase::StoreDatabase(const std::filesystem::path& dataDir, StoreObserver* observer)
    : observer_(observer), file_(dataDir.empty() ? std::filesystem::path() : dataDir / "steppe.db") {
    if (dataDir.empty()) {
        impl_ = std::make_unique<Impl>(dataDir, observer_);
        if (auto failure = impl_->open(file_, false))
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
    auto failure = impl_->open(file_, false);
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
    const auto again = impl_->open(file_, true);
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

void StoreDatabase::setObserver(StoreObserver* observer) {
    observer_ = observer;
    impl_->observer = observer;
}

bool StoreDatabase::failing() const {
    return impl_->failing;
}

bool StoreDatabase::ledgerLost() const {
    return impl_->ledger.lost;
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
        if (impl_->failing && observer_)
            observer_->storeLog(false, "stores saved to " + file_.string() + " again");
        impl_->failing = false;
        return true;
    }
    impl_->makeRoom();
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
