// The key-value store on disk: values survive reopening, a store that
// cannot be opened is reported and left alone, and a kill at any moment
// leaves the values of one whole save.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>

#include "../common/TempFolder.h"
#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/SqliteKeyValueStore.h"

#include <sqlite3.h>

namespace fs = std::filesystem;

namespace {

std::string Key(char prefix, int k) {
    std::string key(1, prefix);
    key += std::to_string(k);
    return key;
}

// The text entry k holds after save n.
std::string TextOf(int k, int n) {
    std::string text(static_cast<std::size_t>(100 + k * 50), static_cast<char>('a' + n % 26));
    text += std::to_string(n);
    return text;
}

class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        eng::Log::Clear();
        dir = fs::temp_directory_path() / ("engine-store-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "store.sqlite").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    int ErrorLines() const {
        int n = 0;
        for (auto& l : eng::Log::Lines()) n += l.rfind("error: ", 0) == 0;
        return n;
    }
    fs::path dir;
    std::string path;
};

TEST_F(SqliteStoreTest, SavedValuesSurviveReopeningUnsavedOnesDoNot) {
    const std::string xml = "<?xml version=\"1.0\"?>\n<GameData><Theme>4</Theme><Name>棋 'quoted' \"x\"</Name></GameData>";
    const std::string big(200000, 'x');
    {
        auto store = eng::SqliteKeyValueStore::Open(path);
        ASSERT_TRUE(store);
        store->SetString("GameData", xml);
        store->SetString("Empty", "");
        store->SetString("Big", big);
        store->SetInt("First", 1);
        store->SetInt("Negative", -2147483647 - 1);
        store->SetString("Gone", "soon");
        EXPECT_TRUE(store->Save());
        store->DeleteKey("Gone");
        store->SetInt("First", 2);
        EXPECT_TRUE(store->Save());
        store->SetInt("First", 3);  // never saved
        EXPECT_EQ(store->GetInt("First"), 3);
    }
    auto store = eng::SqliteKeyValueStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("GameData"), xml);
    EXPECT_TRUE(store->HasKey("Empty"));
    EXPECT_EQ(store->GetString("Empty", "default"), "");
    EXPECT_EQ(store->GetString("Big"), big);
    EXPECT_EQ(store->GetInt("First"), 2);
    EXPECT_EQ(store->GetInt("Negative"), -2147483647 - 1);
    EXPECT_FALSE(store->HasKey("Gone"));
    // Kinds are kept apart, as in memory.
    EXPECT_EQ(store->GetInt("GameData", 7), 7);
    EXPECT_EQ(store->GetString("First", "none"), "none");
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(SqliteStoreTest, DeleteAllReachesTheDiskAtTheNextSave) {
    {
        auto store = eng::SqliteKeyValueStore::Open(path);
        store->SetInt("A", 1);
        store->SetInt("B", 2);
        ASSERT_TRUE(store->Save());
        store->DeleteAll();
        store->SetInt("C", 3);
        EXPECT_TRUE(store->Save());
    }
    auto store = eng::SqliteKeyValueStore::Open(path);
    EXPECT_FALSE(store->HasKey("A"));
    EXPECT_FALSE(store->HasKey("B"));
    EXPECT_EQ(store->GetInt("C"), 3);
}

TEST_F(SqliteStoreTest, AFileThatIsNotAStoreIsReportedAndLeftAsItIs) {
    const std::string junk = "this is not a database, but somebody's notes\n";
    std::ofstream(path) << junk;
    EXPECT_EQ(eng::SqliteKeyValueStore::Open(path), nullptr);
    EXPECT_EQ(ErrorLines(), 1);
    std::stringstream ss;
    ss << std::ifstream(path).rdbuf();
    EXPECT_EQ(ss.str(), junk);
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A store file that holds no database is set aside under a free name (an
// earlier copy is never replaced) and a new store starts there; the copies
// keep their bytes.
TEST_F(SqliteStoreTest, AnUnreadableStoreFileIsSetAsideAndANewStoreStarts) {
    std::string random(8192, '\0');
    std::mt19937 rng(7);
    for (char& c : random) c = static_cast<char>(rng());
    std::string damaged;  // a real store whose table page is overwritten
    {
        auto store = eng::SqliteKeyValueStore::Open(path);
        ASSERT_TRUE(store);
        for (int k = 0; k < 50; ++k) store->SetString(Key('k', k), TextOf(k, 1));
        ASSERT_TRUE(store->Save());
    }
    damaged = Contents(path);
    ASSERT_GT(damaged.size(), 3u * 4096);
    for (std::size_t i = 4096; i < damaged.size(); ++i) damaged[i] = static_cast<char>(rng());
    fs::remove(path);

    const struct {
        const char* name;
        std::string bytes;
        const char* copy;  // the name it is kept under, after the copies before it
    } cases[] = {
        {"notes", "this is not a database, but somebody's notes\n", "store.sqlite.unreadable"},
        {"random bytes", random, "store.sqlite.unreadable.2"},
        {"damaged store", damaged, "store.sqlite.unreadable.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary) << c.bytes;
        eng::Log::Clear();
        auto store = eng::SqliteKeyValueStore::OpenOrMemory(dir.string());
        ASSERT_NE(dynamic_cast<eng::SqliteKeyValueStore*>(store.get()), nullptr);
        EXPECT_EQ(store->SetAside(), (dir / c.copy).string());
        EXPECT_TRUE(eng::Log::Has("warning: the store " + path + " cannot be read; it is kept as " +
                                      (dir / c.copy).string(),
                                  true));
        EXPECT_EQ(Contents(dir / c.copy), c.bytes);
        EXPECT_FALSE(store->HasKey("k1"));
        store->SetInt("First", 1);
        EXPECT_TRUE(store->Save());
        store.reset();
        auto reopened = eng::SqliteKeyValueStore::Open(path);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->GetInt("First"), 1);
        EXPECT_EQ(reopened->SetAside(), "") << "told once, when it was set aside";
        reopened.reset();
        fs::remove(path);
    }
    EXPECT_EQ(Contents(dir / "store.sqlite.unreadable"), cases[0].bytes) << "the first copy is kept";
}

// A run without a folder for its data, or with one that cannot be used,
// holds its values but reports every save as lost, so the player is told.
TEST_F(SqliteStoreTest, AStoreWithoutAUsableFolderReportsEverySaveAsLost) {
    std::ofstream(dir / "file") << "x";
    const struct {
        const char* name;
        std::string folder;
        const char* says;
    } cases[] = {
        {"no folder", "", "no folder"},
        {"under a file", (dir / "file" / "sub").string(), "cannot be used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Log::Clear();
        auto store = eng::SqliteKeyValueStore::OpenOrMemory(c.folder);
        ASSERT_TRUE(store);
        EXPECT_EQ(dynamic_cast<eng::SqliteKeyValueStore*>(store.get()), nullptr);
        EXPECT_EQ(ErrorLines(), 1);
        store->SetString("PlayerData", "<PlayerData/>");
        EXPECT_FALSE(store->Save());
        EXPECT_NE(store->LastError().find(c.says), std::string::npos) << store->LastError();
        EXPECT_EQ(store->GetString("PlayerData"), "<PlayerData/>");
    }
    EXPECT_FALSE(fs::exists(fs::current_path() / "store.sqlite")) << "nothing lands in the working folder";
}

// Rows that this version cannot read as they are: another version's kind,
// an empty kind, an integer out of range.
TEST_F(SqliteStoreTest, ARowOfAnUnknownKindIsKeptAsAnUnreadableCopyBeforeASaveReplacesIt) {
    const std::string stats = "<PlayerData><Player2TotalGame>7</Player2TotalGame></PlayerData>";
    {
        auto store = eng::SqliteKeyValueStore::Open(path);
        ASSERT_TRUE(store);
        store->SetString("GameData.unreadable", "an older copy");
        ASSERT_TRUE(store->Save());
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const std::string sql = "INSERT INTO entries VALUES ('PlayerData', 'text/xml', '" + stats +
                                "'), ('GameData', '', 'game'), ('Big', 'int', 99999999999), ('Record', 'int', '" +
                                stats + "'), ('Edited', 'int', '12')";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    {
        auto store = eng::SqliteKeyValueStore::Open(path);
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->HasKey("PlayerData"));
        EXPECT_EQ(store->GetString("PlayerData.unreadable"), stats);
        EXPECT_EQ(store->GetString("GameData.unreadable"), "an older copy");  // not overwritten
        EXPECT_EQ(store->GetString("GameData.none.unreadable"), "game");
        EXPECT_EQ(store->GetInt("Big"), 2147483647);
        // A record's text in a row of kind int is no integer: kept the same way.
        EXPECT_FALSE(store->HasKey("Record"));
        EXPECT_EQ(store->GetString("Record.unreadable"), stats);
        EXPECT_EQ(store->GetInt("Edited"), 12);  // an integer written as text by hand
        // The game writes fresh records over the rows it could not read.
        store->SetString("PlayerData", "<PlayerData/>");
        store->SetString("GameData", "<GameData/>");
        EXPECT_TRUE(store->Save());
    }
    auto store = eng::SqliteKeyValueStore::Open(path);
    EXPECT_EQ(store->GetString("PlayerData"), "<PlayerData/>");
    EXPECT_EQ(store->GetString("PlayerData.unreadable"), stats);
    EXPECT_EQ(store->GetString("GameData.none.unreadable"), "game");
    EXPECT_EQ(store->GetString("Record.unreadable"), stats);
    EXPECT_EQ(ErrorLines(), 0);
}

// A table made without its key (by hand, by another program) gains a row at
// every save of a key: on open it is rebuilt keyed, with the newest value of
// each key, and saves replace rows again.
TEST_F(SqliteStoreTest, ATableWithoutItsKeyIsRebuiltKeepingTheNewestValues) {
    auto rows = [&](sqlite3* db) {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM entries", -1, &q, nullptr);
        sqlite3_step(q);
        const int n = sqlite3_column_int(q, 0);
        sqlite3_finalize(q);
        return n;
    };
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE entries (key TEXT, kind TEXT, value);"
                               "INSERT INTO entries VALUES ('First', 'int', 1), ('GameData', 'string', 'old'),"
                               " ('First', 'int', 2), ('GameData', 'string', 'new'), ('Other', NULL, 'x'),"
                               " (NULL, 'int', 3)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    {
        auto store = eng::SqliteKeyValueStore::Open(path);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetInt("First"), 2);
        EXPECT_EQ(store->GetString("GameData"), "new");
        EXPECT_EQ(store->GetString("Other.unreadable"), "x");  // no kind: kept aside as before
        EXPECT_TRUE(eng::Log::Has("warning: the table of the store " + path + " had no primary key", true));
        for (int save = 0; save < 3; ++save) {
            store->SetInt("First", 10 + save);
            store->SetString("GameData", "saved " + std::to_string(save));
            ASSERT_TRUE(store->Save());
        }
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(rows(db), 4);  // First, GameData, and Other with its copy
    sqlite3_close(db);
    auto store = eng::SqliteKeyValueStore::Open(path);
    EXPECT_EQ(store->GetInt("First"), 12);
    EXPECT_EQ(store->GetString("GameData"), "saved 2");
    EXPECT_EQ(ErrorLines(), 0);
}

// The one-game lock: a second lock on the folder finds it held; a
// "store.lock" that is no file refuses rather than letting the game run
// unlocked; a folder that cannot be made is left to the store.
TEST_F(SqliteStoreTest, TheFolderLockIsTakenOnceAndRefusesWhatItCannotLock) {
    std::string why;
    const fs::path free = dir / "free", folderLock = dir / "folder-lock";
    EXPECT_EQ(eng::LockDataFolder(free.string(), &why), eng::FolderLock::Locked);
    EXPECT_EQ(eng::LockDataFolder(free.string(), &why), eng::FolderLock::Held);
    fs::create_directories(folderLock / "store.lock");
    EXPECT_EQ(eng::LockDataFolder(folderLock.string(), &why), eng::FolderLock::Refused);
    EXPECT_NE(why.find("store.lock"), std::string::npos) << why;
    std::ofstream(dir / "file") << "x";
    EXPECT_EQ(eng::LockDataFolder((dir / "file" / "sub").string(), &why), eng::FolderLock::NoFolder);
}

TEST_F(SqliteStoreTest, OpenOrMemoryMakesTheFolderAndTheFile) {
    auto store = eng::SqliteKeyValueStore::OpenOrMemory((dir / "a" / "b").string());
    ASSERT_NE(dynamic_cast<eng::SqliteKeyValueStore*>(store.get()), nullptr);
    store->SetString("PlayerData", "<PlayerData/>");
    EXPECT_TRUE(store->Save());
    EXPECT_TRUE(fs::exists(dir / "a" / "b" / "store.sqlite"));
}

// A child writes ten entries with the number of its save and saves, over and
// over; it is killed at random moments. After every kill the store opens and
// all ten entries come from the same save.
TEST_F(SqliteStoreTest, KillAtAnyMomentLeavesTheValuesOfOneSave) {
    constexpr int kKeys = 10;
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> pauseUs(0, 30000);
    int lastSeen = 0;
    for (int round = 0; round < 40; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto store = eng::SqliteKeyValueStore::Open(path);
            if (!store) _exit(3);
            int n = store->GetInt("n0");
            for (;;) {
                ++n;
                for (int k = 0; k < kKeys; ++k) {
                    store->SetInt(Key('n', k), n);
                    store->SetString(Key('s', k), TextOf(k, n));
                }
                if (!store->Save()) _exit(4);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + pauseUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);

        auto store = eng::SqliteKeyValueStore::Open(path);
        ASSERT_TRUE(store) << "round " << round;
        int n = store->GetInt("n0");
        EXPECT_GE(n, lastSeen) << "a finished save was lost";
        lastSeen = n;
        for (int k = 0; k < kKeys; ++k) {
            ASSERT_EQ(store->GetInt(Key('n', k)), n) << "round " << round << " key " << k;
            if (n > 0) {
                ASSERT_EQ(store->GetString(Key('s', k)), TextOf(k, n)) << "round " << round;
            }
        }
    }
    EXPECT_GT(lastSeen, 0);
    EXPECT_EQ(ErrorLines(), 0);
}

// The default data folder lies beside an install's share/chess, never in
// it, and the store of earlier versions (share/chess/chess) moves there.
TEST_F(SqliteStoreTest, DataFolderIsApartFromTheInstallAndTheEarlierStoreMovesThere) {
    const testfiles::TempFolder fresh("data-home");
    EXPECT_EQ(eng::XdgDataFolder(fresh.path()), (fresh / "chess-data").string());
    EXPECT_TRUE(fs::is_directory(fresh / "chess-data"));
    EXPECT_FALSE(fs::exists(fresh / "chess")) << "nothing is made in the install's folder";

    const testfiles::TempFolder home("data-home");
    const fs::path old = home / "chess" / "chess";
    fs::create_directories(old);
    fs::create_directories(home / "chess" / "Fonts");  // an install's assets beside the old store
    {
        auto store = eng::SqliteKeyValueStore::Open((old / "store.sqlite").string());
        ASSERT_TRUE(store);
        store->SetString("GameData", "<GameData><Theme>2</Theme></GameData>");
        store->SetInt("Won", 7);
        ASSERT_TRUE(store->Save());
    }
    eng::Log::Clear();
    ASSERT_EQ(eng::XdgDataFolder(home.path()), (home / "chess-data").string());
    auto moved = eng::SqliteKeyValueStore::Open((home / "chess-data" / "store.sqlite").string());
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->GetString("GameData"), "<GameData><Theme>2</Theme></GameData>");
    EXPECT_EQ(moved->GetInt("Won"), 7);
    EXPECT_FALSE(fs::exists(old)) << "the old store and its folder go";
    EXPECT_TRUE(fs::is_directory(home / "chess" / "Fonts"));
    EXPECT_TRUE(eng::Log::Has("info: the saved data moved from " + old.string(), true));

    // Once the new folder has a store, a store in the old place is left alone.
    moved.reset();
    fs::create_directories(old);
    fs::copy_file(home / "chess-data" / "store.sqlite", old / "store.sqlite");
    moved = eng::SqliteKeyValueStore::Open((home / "chess-data" / "store.sqlite").string());
    moved->SetInt("Won", 8);
    ASSERT_TRUE(moved->Save());
    moved.reset();
    EXPECT_EQ(eng::XdgDataFolder(home.path()), (home / "chess-data").string());
    EXPECT_EQ(eng::SqliteKeyValueStore::Open((home / "chess-data" / "store.sqlite").string())->GetInt("Won"), 8);
    EXPECT_TRUE(fs::exists(old / "store.sqlite"));
    EXPECT_EQ(ErrorLines(), 0);
}

// An earlier store that cannot be copied stays where it is and the game
// goes on reading it there: no save is lost, nothing half-copied is left.
TEST_F(SqliteStoreTest, AnEarlierStoreThatCannotBeCopiedStaysInUse) {
    const testfiles::TempFolder home("data-home");
    const fs::path old = home / "chess" / "chess";
    fs::create_directories(old);
    std::ofstream(old / "store.sqlite") << "not a database, but the player's file";
    eng::Log::Clear();
    EXPECT_EQ(eng::XdgDataFolder(home.path()), old.string());
    EXPECT_TRUE(eng::Log::Has("warning: cannot move the saved data from " + old.string(), true));
    EXPECT_TRUE(fs::is_directory(home / "chess-data"));
    EXPECT_TRUE(fs::is_empty(home / "chess-data"));
    std::ifstream in(old / "store.sqlite");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "not a database, but the player's file");
}

}  // namespace
