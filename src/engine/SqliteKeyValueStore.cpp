#include "engine/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <tuple>
#include <vector>

#include "engine/Log.h"

namespace eng {
namespace {
// The value column has no declared type, so it keeps an integer or a text as it was bound; kind
// tells LoadAll which one to read.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)";

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Finalizes its statement at the end of the scope, early returns included. Test it before use:
// stmt is null when the SQL did not compile, and finalizing null does nothing.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt); }
    explicit operator bool() const { return stmt != nullptr; }
};

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* v = sqlite3_column_text(stmt, column);
    // Asked after the text, because fetching the text may convert the value and change its length.
    // Using the length keeps zero bytes inside a value; a NULL column gives an empty string.
    const int n = sqlite3_column_bytes(stmt, column);
    return std::string(v ? reinterpret_cast<const char*>(v) : "", static_cast<std::size_t>(n));
}
}  // namespace

namespace {

// A file that SQLite reached but found no database in (random bytes, a
// damaged one), as opposed to one it could not reach at all.
bool HoldsNoStore(int rc) {
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// Whether the table is keyed by its key column alone. A table made by hand or
// by some other program may lack that key, and then every save of a key
// would add a row instead of replacing one.
bool KeyedByKey(sqlite3* db, bool* ok) {
    Statement q(db, "PRAGMA table_info(entries)");
    *ok = static_cast<bool>(q);
    if (!q) return false;
    bool key = false, other = false;
    while (sqlite3_step(q.stmt) == SQLITE_ROW) {
        const std::string name = ColumnText(q.stmt, 1);
        const int pk = sqlite3_column_int(q.stmt, 5);
        if (name == "key") key = pk == 1;
        else if (pk != 0) other = true;
    }
    return key && !other;
}

// Rebuilds the table with its key, keeping the newest row of each key (rows
// are appended, so the newest has the highest rowid). One transaction: a
// crash keeps the old table.
bool Reshape(sqlite3* db, std::int64_t* dropped) {
    std::int64_t before = 0, after = 0;
    {
        Statement count(db, "SELECT count(*) FROM entries");
        if (!count || sqlite3_step(count.stmt) != SQLITE_ROW) return false;
        before = sqlite3_column_int64(count.stmt, 0);
    }
    const bool ok =
        Exec(db, "BEGIN IMMEDIATE") && Exec(db, "DROP TABLE IF EXISTS entries_reshaped") &&
        Exec(db, "CREATE TABLE entries_reshaped (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)") &&
        Exec(db,
             "INSERT OR REPLACE INTO entries_reshaped (key, kind, value) "
             "SELECT key, coalesce(kind, ''), value FROM entries WHERE key IS NOT NULL ORDER BY rowid") &&
        Exec(db, "DROP TABLE entries") && Exec(db, "ALTER TABLE entries_reshaped RENAME TO entries");
    if (!ok || !Exec(db, "COMMIT")) {
        Exec(db, "ROLLBACK");
        return false;
    }
    Statement count(db, "SELECT count(*) FROM entries");
    if (count && sqlite3_step(count.stmt) == SQLITE_ROW) after = sqlite3_column_int64(count.stmt, 0);
    *dropped = before - after;
    return true;
}

}  // namespace

std::shared_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::string& path) {
    int code = SQLITE_OK;
    return Open(path, &code);
}

std::shared_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::string& path, int* code) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    *code = rc;
    if (rc != SQLITE_OK) {
        Log::Error("cannot open the store " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    auto refuse = [&](const std::string& what) {
        *code = sqlite3_extended_errcode(db);
        Log::Error(what + path + ": " + sqlite3_errmsg(db));
        sqlite3_close(db);
        return nullptr;
    };
    // A rollback journal with full syncs: a commit is all there or not at all.
    if (!Exec(db, "PRAGMA synchronous=FULL") || !Exec(db, kSchema)) return refuse("cannot open the store ");
    bool readable = false;
    if (!KeyedByKey(db, &readable)) {
        std::int64_t dropped = 0;
        if (!readable || !Reshape(db, &dropped)) return refuse("cannot reshape the store ");
        Log::Warning("the table of the store " + path + " had no primary key: it is rebuilt with the newest value of "
                     "each key (" + std::to_string(dropped) + " older rows dropped)");
    }
    std::shared_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(db, path));
    if (!store->LoadAll()) {
        *code = sqlite3_extended_errcode(db);
        Log::Error("cannot read the store " + path + ": " + sqlite3_errmsg(db));
        return nullptr;
    }
    return store;
}

namespace {

// The store of a run whose data folder cannot be used: it holds the values
// for this run, but every Save says that nothing was kept, so the game tells
// the player instead of promising a save that is lost at exit.
class UnkeptKeyValueStore : public MemoryKeyValueStore {
public:
    explicit UnkeptKeyValueStore(std::string why) : why_(std::move(why)) {}
    bool Save() override {
        (void)MemoryKeyValueStore::Save();
        return false;
    }
    std::string LastError() const override { return why_; }

private:
    std::string why_;
};

}  // namespace

std::string SqliteKeyValueStore::SetAsideName(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto taken = [&](const std::string& name) { return fs::exists(name, ec) || fs::exists(name + "-journal", ec); };
    std::string name = path + ".unreadable";
    for (int n = 2; taken(name); ++n) name = path + ".unreadable." + std::to_string(n);
    return name;
}

std::shared_ptr<KeyValueStore> SqliteKeyValueStore::OpenOrMemory(const std::string& folder) {
    namespace fs = std::filesystem;
    if (folder.empty()) {
        Log::Error("no folder for the saved data; the game runs on a store in memory");
        return std::make_shared<UnkeptKeyValueStore>("there is no folder for the saved data, so nothing is kept");
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string path = (fs::path(folder) / "store.sqlite").string();
    int code = SQLITE_OK;
    if (auto store = Open(path, &code)) return store;
    if (HoldsNoStore(code)) {
        // The file is there but holds nothing this game can read: it is kept
        // under a name of its own (never over an earlier such copy), with
        // its journal, and a new store starts in its place.
        const std::string aside = SetAsideName(path);
        fs::rename(path, aside, ec);
        if (!ec) {
            std::error_code journal;
            if (fs::exists(path + "-journal", journal)) fs::rename(path + "-journal", aside + "-journal", journal);
            if (journal) {
                Log::Error("cannot set aside the journal of " + path + ": " + journal.message());
            } else if (auto store = Open(path)) {
                Log::Warning("the store " + path + " cannot be read; it is kept as " + aside +
                             " and a new store is started");
                store->setAside_ = aside;
                return store;
            }
        } else {
            Log::Error("cannot set aside the unreadable store " + path + ": " + ec.message());
        }
    }
    Log::Warning("the game runs on a store in memory; nothing will be kept");
    return std::make_shared<UnkeptKeyValueStore>("the data folder " + folder + " cannot be used, so nothing is kept");
}

// Builds the copy in a ".part" file and renames it at the end, so the name `to` appears only with
// a finished copy. On failure the result is false, *error says why and the part file is removed.
bool SqliteKeyValueStore::CopyDatabase(const std::string& from, const std::string& to, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(to, ec)) {
        *error = to + " exists";
        return false;
    }
    const std::string part = to + ".part";
    fs::remove(part, ec);
    // A journal left by an earlier attempt could be taken for the new part file's own and rolled
    // back into it.
    fs::remove(part + "-journal", ec);
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    // Opened for writing because rolling back a journal changes the source. Without the create
    // flag a missing source is an error, not a new empty database.
    bool ok = sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (!ok) *error = source ? sqlite3_errmsg(source) : "cannot open " + from;
    // Reading the schema checks that it is a database and rolls back a hot journal.
    if (ok && !Exec(source, "SELECT count(*) FROM sqlite_master")) {
        *error = sqlite3_errmsg(source);
        ok = false;
    }
    if (ok && sqlite3_open_v2(part.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        *error = target ? sqlite3_errmsg(target) : "cannot create " + part;
        ok = false;
    }
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        // A page count of -1 copies everything in one step. The backup is finished even after a
        // failure; its errors are reported on the target connection, so the message is read from
        // there.
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        sqlite3_backup_finish(backup);
        if (!ok) *error = sqlite3_errmsg(target);
    }
    // Both files are closed before the rename, since Windows does not rename a file that SQLite
    // holds open.
    sqlite3_close(target);
    sqlite3_close(source);
    if (ok) {
        fs::rename(part, to, ec);
        if (ec) {
            *error = "cannot rename " + part + ": " + ec.message();
            ok = false;
        }
    }
    if (!ok) fs::remove(part, ec);
    return ok;
}

SqliteKeyValueStore::~SqliteKeyValueStore() { sqlite3_close(db_); }

bool SqliteKeyValueStore::LoadAll() {
    Statement q(db_, "SELECT key, kind, value FROM entries");
    if (!q) return false;
    std::vector<std::tuple<std::string, std::string, std::string>> unknown;  // key, kind, text
    int rc;
    while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(q.stmt, 0);
        const unsigned char* kind = sqlite3_column_text(q.stmt, 1);
        if (!key) continue;
        std::string k(reinterpret_cast<const char*>(key));
        std::string kd(kind ? reinterpret_cast<const char*>(kind) : "");
        if (kd == "int") {
            // An integer, or a text of one (as a hand edit leaves it); any
            // other value is no integer and is kept like an unknown kind.
            std::int64_t v = 0;
            bool isInt = sqlite3_column_type(q.stmt, 2) == SQLITE_INTEGER;
            if (isInt) {
                v = sqlite3_column_int64(q.stmt, 2);
            } else if (sqlite3_column_type(q.stmt, 2) == SQLITE_TEXT) {
                const std::string text = ColumnText(q.stmt, 2);
                auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
                isInt = !text.empty() && ec == std::errc() && end == text.data() + text.size();
            }
            if (isInt) values_[k] = static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
            else unknown.emplace_back(k, kd, ColumnText(q.stmt, 2));
        } else if (kd == "string") {
            values_[k] = ColumnText(q.stmt, 2);
        } else {
            unknown.emplace_back(k, kd, ColumnText(q.stmt, 2));
        }
    }
    if (rc != SQLITE_DONE) return false;
    // A row of a kind this version does not know (another version may write
    // one), or of kind int without an integer, is not read as its key, so the next save of that key would replace
    // it: its text is kept first as an unreadable copy, written with that
    // save, the way a record that cannot be read is kept.
    for (const auto& [k, kd, text] : unknown) {
        std::string copy = k + ".unreadable";
        if (values_.count(copy)) copy = k + "." + (kd.empty() ? std::string("none") : kd) + ".unreadable";
        Log::Warning("store entry " + k + (kd == "int" ? std::string(" of kind 'int' holds no integer")
                                                        : " has an unknown kind '" + kd + "'") +
                     "; its text is kept under " + copy);
        values_[copy] = text;
        dirty_.insert(copy);
    }
    return true;
}

void SqliteKeyValueStore::SetString(const std::string& key, const std::string& value) {
    MemoryKeyValueStore::SetString(key, value);
    dirty_.insert(key);
}

void SqliteKeyValueStore::SetInt(const std::string& key, int value) {
    MemoryKeyValueStore::SetInt(key, value);
    dirty_.insert(key);
}

void SqliteKeyValueStore::DeleteKey(const std::string& key) {
    MemoryKeyValueStore::DeleteKey(key);
    // A dirty key with no value in values_ is how Save knows to delete the row. Setting the key
    // again before the save turns it back into a write.
    dirty_.insert(key);
}

void SqliteKeyValueStore::DeleteAll() {
    MemoryKeyValueStore::DeleteAll();
    // Clearing the table covers all earlier changes; keys set afterwards are noted anew.
    dirty_.clear();
    clearAll_ = true;
}

bool SqliteKeyValueStore::Save() {
    // Counts calls, including those that find nothing to write.
    ++saveCount_;
    if (!HasUnsavedChanges()) return true;
    auto fail = [&](const char* what) {
        // The message is copied before the ROLLBACK, which would replace it. dirty_ and clearAll_
        // stay as they are for the next attempt.
        lastError_ = sqlite3_errmsg(db_);
        Log::Error(std::string("cannot save the store ") + path_ + " (" + what + "): " + lastError_);
        Exec(db_, "ROLLBACK");
        return false;
    };
    // IMMEDIATE takes the write lock at the start, so a busy database shows here and not halfway
    // through the writes.
    if (!Exec(db_, "BEGIN IMMEDIATE")) return fail("begin");
    if (clearAll_ && !Exec(db_, "DELETE FROM entries")) return fail("clear");
    {
        // Both statements live in this inner block so that they are finalized before the COMMIT.
        Statement put(db_, "INSERT OR REPLACE INTO entries (key, kind, value) VALUES (?1, ?2, ?3)");
        Statement del(db_, "DELETE FROM entries WHERE key = ?1");
        if (!put || !del) return fail("prepare");
        // Works on a copy because dirty_ must survive a failure. After a clear the table is empty,
        // so all values held are added, changed or not.
        auto keys = dirty_;
        if (clearAll_)
            for (auto& [k, v] : values_) keys.insert(k);
        for (const std::string& key : keys) {
            auto it = values_.find(key);
            sqlite3_stmt* s = it == values_.end() ? del.stmt : put.stmt;
            // A statement that has run must be reset before it takes new values; clearing the
            // bindings keeps nothing from the previous key.
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (it != values_.end()) {
                if (auto* str = std::get_if<std::string>(&it->second)) {
                    sqlite3_bind_text(s, 2, "string", -1, SQLITE_STATIC);
                    sqlite3_bind_text(s, 3, str->data(), static_cast<int>(str->size()), SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_text(s, 2, "int", -1, SQLITE_STATIC);
                    sqlite3_bind_int64(s, 3, std::get<int>(it->second));
                }
            }
            if (sqlite3_step(s) != SQLITE_DONE) return fail("write");
        }
    }
    if (!Exec(db_, "COMMIT")) return fail("commit");
    // Reached only when the commit succeeded, so memory and file now agree and an earlier error no
    // longer applies.
    lastError_.clear();
    dirty_.clear();
    clearAll_ = false;
    return true;
}

}  // namespace eng
