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
#include <random>
#include <sstream>
#include <thread>

#include "engine/Log.h"
#include "engine/SqliteKeyValueStore.h"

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
    EXPECT_TRUE(fallback->Save());
    EXPECT_EQ(ErrorLines(), 1);
}

TEST_F(SqliteStoreTest, AFolderThatCannotBeMadeGivesAStoreInMemory) {
    std::ofstream(dir / "file") << "x";
    auto store = eng::SqliteKeyValueStore::OpenOrMemory((dir / "file" / "sub").string());
    ASSERT_TRUE(store);
    EXPECT_EQ(dynamic_cast<eng::SqliteKeyValueStore*>(store.get()), nullptr);
    EXPECT_EQ(ErrorLines(), 1);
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

}  // namespace
