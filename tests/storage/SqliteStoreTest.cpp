/*
 * Checks that game and player records survive in an SQLite database, first across closing and
 * reopening within one process, then across two processes. PlayAndSave fills the records and
 * writes them to a path, and ExpectSavedRun opens the same path and checks what it reads. Both
 * install their database as the shared store, so the tests put the in-memory store back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "../common/TempFolder.h"
#include "StorageFixture.h"
#include "engine/SqliteKeyValueStore.h"

namespace {

// What one run of the game leaves behind: a saved game three moves in, a
// changed setting and a counted, won game with a solved puzzle.
void PlayAndSave(const std::string& path) {
    auto disk = eng::SqliteKeyValueStore::Open(path);
    ASSERT_TRUE(disk);
    eng::KeyValueStore::SetInstance(disk);
    GameData::Refresh(*disk);
    PlayerData::Refresh(*disk);
    ChessMng& e = ChessMng::Instance();
    e.GameStart(ChessMng::DefaultPos);
    for (const char* text : {"e2e4", "e7e5", "g1f3"}) e.ExecuteMove(*e.MoveFromCoordinate(text), true);
    GameData& data = GameData::Instance();
    data.Theme = 3;
    data.Timer1 = 287.5f;
    // The flag takes the result of SaveToData and must be set before data.Save, which writes it
    // with the record.
    data.CanRestore = SaveToData(e, data);
    PlayerData::Instance().P1LvGameWon[1] = 2;
    PlayerData::Instance().RecordChallengeResult(105, true);
    data.Save(*disk);
    PlayerData::Instance().Save(*disk);
    ASSERT_TRUE(disk->Save());
}

void ExpectSavedRun(const std::string& path) {
    auto disk = eng::SqliteKeyValueStore::Open(path);
    ASSERT_TRUE(disk);
    eng::KeyValueStore::SetInstance(disk);
    GameData::Refresh(*disk);
    PlayerData::Refresh(*disk);
    GameData& data = GameData::Instance();
    EXPECT_EQ(data.Theme, 3);
    // 287.5 has an exact float form, so plain equality is fair after the trip through text.
    EXPECT_EQ(data.Timer1, 287.5f);
    ASSERT_TRUE(data.CanRestore);
    ChessMng& e = ChessMng::Instance();
    e.GameStart(ChessMng::DefaultPos);
    LoadData(e, data, nullptr);
    EXPECT_EQ(e.GenerateFEN(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
    EXPECT_EQ(e.History.size(), 3u);
    EXPECT_EQ(PlayerData::Instance().P1LvGameWon[1], 2);
    EXPECT_TRUE(PlayerData::Instance().ChallengeData.Get(105));
}
}  // namespace

TEST_F(StorageTest, RecordsSurviveClosingAndReopeningTheStore) {
    const testfiles::TempFolder dir("storage-tests");
    const std::string path = (dir / "reopen.sqlite").string();
    PlayAndSave(path);
    eng::KeyValueStore::SetInstance(store);  // closes the database
    ExpectSavedRun(path);
    EXPECT_EQ(CountLines("error: "), 0);
    eng::KeyValueStore::SetInstance(store);
}

TEST_F(StorageTest, RecordsWrittenByOneProcessAreReadByTheNext) {
    const testfiles::TempFolder dir("storage-tests");
    const std::string path = (dir / "process.sqlite").string();
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // The child turns its test failures into exit status 1, since the parent can't see them
    // otherwise. It ends with _exit, so it runs neither the remaining tests nor the destructors of
    // objects copied from the parent.
    if (child == 0) {
        PlayAndSave(path);
        // Lets go of the shared database pointer first, because _exit would not run its
        // destructor.
        eng::KeyValueStore::SetInstance(std::make_shared<eng::MemoryKeyValueStore>());
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // False if a signal ended the child, in which case there is no exit status to read.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ExpectSavedRun(path);
    eng::KeyValueStore::SetInstance(store);
}
