#pragma once
// The key-value store on disk: an SQLite database with one table
// (key primary key, kind, value). Values are read once when the store
// opens and kept in memory; changes are written by Save() in one
// transaction, so a crash or kill leaves either the previous or the new
// values of every key.
#include <memory>
#include <set>
#include <string>

#include "engine/KeyValueStore.h"

struct sqlite3;

namespace eng {

class SqliteKeyValueStore : public MemoryKeyValueStore {
public:
    // Opens (or creates) the database file. A table without its key is
    // rebuilt keyed, with the newest value of each key (a warning). A file
    // that cannot be opened or is not such a database gives one error line
    // and null; the file is left as it is. *code: SQLite's result code of
    // the failure.
    static std::shared_ptr<SqliteKeyValueStore> Open(const std::string& path);
    static std::shared_ptr<SqliteKeyValueStore> Open(const std::string& path, int* code);
    ~SqliteKeyValueStore() override;

    void SetString(const std::string& key, const std::string& value) override;
    void SetInt(const std::string& key, int value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    // Writes the changes since the last Save; false (one error line, the
    // changes kept for the next Save) when the disk refuses them.
    [[nodiscard]] bool Save() override;

    std::string LastError() const override { return lastError_; }
    const std::string& path() const { return path_; }
    bool HasUnsavedChanges() const { return clearAll_ || !dirty_.empty(); }

    // Opens the store in a folder (created if needed) as "store.sqlite". A
    // file there that holds no database (or a damaged one) is renamed to
    // "store.sqlite.unreadable" (".unreadable.2", ... when that is taken:
    // an earlier copy is never replaced) and a new store is started
    // (SetAside() names the copy). Without a folder, or when the folder
    // cannot be used, a store in memory whose every Save fails with the
    // reason.
    static std::shared_ptr<KeyValueStore> OpenOrMemory(const std::string& folder);
    // The first free name for setting aside the unreadable store at path.
    static std::string SetAsideName(const std::string& path);
    std::string SetAside() const override { return setAside_; }

    // Copies the database file `from` to `to`, which must not exist, through
    // SQLite (an interrupted save's journal beside `from` is rolled back
    // first). The copy is written beside `to` and renamed into place, so `to`
    // is whole or absent. False with the reason when it cannot be done.
    static bool CopyDatabase(const std::string& from, const std::string& to, std::string* error);

private:
    SqliteKeyValueStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    [[nodiscard]] bool LoadAll();
    sqlite3* db_;
    std::string path_;
    std::set<std::string> dirty_;
    bool clearAll_ = false;
    std::string lastError_;
    std::string setAside_;
};

}  // namespace eng
