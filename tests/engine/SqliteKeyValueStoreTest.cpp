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

    // The application then runs on a store in memory.
    eng::Log::Clear();
    auto fallback = eng::SqliteKeyValueStore::OpenOrMemory(dir.string());
    ASSERT_TRUE(fallback);
    EXPECT_EQ(dynamic_cast<eng::SqliteKeyValueStore*>(fallback.get()), nullptr);
    fallback->SetInt("First", 1);
    EXPECT_FALSE(fallback->Save());  // nothing of this run is kept
    EXPECT_EQ(ErrorLines(), 1);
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
                                "'), ('GameData', '', 'game'), ('Big', 'int', 99999999999)";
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
        // The game writes fresh records over the rows it could not read.
        store->SetString("PlayerData", "<PlayerData/>");
        store->SetString("GameData", "<GameData/>");
        EXPECT_TRUE(store->Save());
    }
    auto store = eng::SqliteKeyValueStore::Open(path);
    EXPECT_EQ(store->GetString("PlayerData"), "<PlayerData/>");
    EXPECT_EQ(store->GetString("PlayerData.unreadable"), stats);
    EXPECT_EQ(store->GetString("GameData.none.unreadable"), "game");
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(SqliteStoreTest, AFolderThatCannotBeMadeGivesAStoreInMemory) {
    std::ofstream(dir / "file") << "x";
    auto store = eng::SqliteKeyValueStore::OpenOrMemory((dir / "file" / "sub").string());
    ASSERT_TRUE(store);
    EXPECT_EQ(dynamic_cast<eng::SqliteKeyValueStore*>(store.get()), nullptr);
    EXPECT_EQ(ErrorLines(), 1);
    // It holds the values of this run, but no save is reported as kept.
    store->SetString("PlayerData", "<PlayerData/>");
    EXPECT_FALSE(store->Save());
    EXPECT_NE(store->LastError().find("cannot be used"), std::string::npos) << store->LastError();
    EXPECT_EQ(store->GetString("PlayerData"), "<PlayerData/>");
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
