// My games: the list reads back as written, newest first and cut to its size;
// a record that does not read is left out or keeps its initial values without
// touching the other records; a kill during a save keeps the list whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "../common/TempFolder.h"
#include "StorageFixture.h"
#include "engine/SqliteKeyValueStore.h"
#include "storage/MyGames.h"

namespace {

constexpr std::int64_t kBase = 1'800'000'000;

MyGame GameNumber(int n) {
    MyGame g;
    g.when = kBase + n;
    g.opponent = n % 3 == 0 ? MyGame::Opponent::Computer : n % 3 == 1 ? MyGame::Opponent::TwoPlayers
                                                                     : MyGame::Opponent::Puzzle;
    g.level = n % 5 + 1;
    g.playerWhite = n % 2 == 0;
    g.result = n % 2 == 0 ? "1-0" : "1/2-1/2";
    g.end = n % 2 == 0 ? "Win" : "ThreefoldRepeat";
    g.clockSeconds = 300;
    g.increment = n % 4;
    g.startFen = ChessMng::DefaultPos;
    g.moves = {"e2e4", "e7e5"};
    for (int i = 0; i < n % 7; ++i) g.moves.push_back(i % 2 ? "f6g8" : "g8f6");
    return g;
}

int NumberOf(const MyGame& g) { return static_cast<int>(g.when - kBase); }

}  // namespace

TEST_F(StorageTest, MyGamesReadBackNewestFirstAndKeepTheLastHundred) {
    MyGames games(*store);
    EXPECT_TRUE(games.List().empty());
    for (int n = 1; n <= 105; ++n) ASSERT_TRUE(games.Add(GameNumber(n)));
    const std::vector<MyGame> list = games.List();
    ASSERT_EQ(list.size(), MyGames::kMaxGames);
    EXPECT_EQ(list.front(), GameNumber(105));
    EXPECT_EQ(list.back(), GameNumber(6));
    EXPECT_EQ(list.front().MoveCount(), 1);

    ASSERT_TRUE(games.RemoveAt(1));
    EXPECT_EQ(games.List()[1], GameNumber(103));
    ASSERT_TRUE(games.Remove(GameNumber(105)));
    EXPECT_EQ(games.List().front(), GameNumber(103));
    EXPECT_FALSE(games.Remove(GameNumber(105)));
    EXPECT_FALSE(games.RemoveAt(500));
    ASSERT_TRUE(games.Clear());
    EXPECT_TRUE(games.List().empty());
    EXPECT_EQ(CountLines("error: "), 0);
    EXPECT_FALSE(store->HasKey("GameData") && store->GetString("GameData").find("MyGames") != std::string::npos);
}

TEST_F(StorageTest, MyGamesLeaveOutWhatDoesNotReadAndTouchNoOtherRecord) {
    store->SetString("GameData", "<GameData>kept</GameData>");
    store->SetString("PlayerData", "<PlayerData>kept</PlayerData>");
    store->SetInt("First", 7);
    const std::string good = MyGames::Write({GameNumber(4)});
    // A game without a start, one with a move of another form, a field of
    // the wrong kind and one out of range, a result that is no result.
    const std::string text = R"({"version":1,"games":[)"
                             R"({"moves":"e2e4"},)"
                             R"({"start":"8/8/8/8/8/8/8/K6k w - - 0 1","moves":"e2e4 Nf3"},)"
                             R"({"start":"8/8/8/8/8/8/8/K6k w - - 0 1","moves":"a1b1","level":"four","clock":-5,)"
                             R"("result":"white","white":false,"increment":3},)" +
                             good.substr(good.find("[{") + 1, good.rfind("}]") - good.find("[{")) + "]}";
    store->SetString(MyGames::kKey, text);
    const std::vector<MyGame> list = MyGames(*store).List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].moves, std::vector<std::string>{"a1b1"});
    EXPECT_EQ(list[0].level, 0);
    EXPECT_EQ(list[0].clockSeconds, 0);
    EXPECT_EQ(list[0].result, "*");
    EXPECT_FALSE(list[0].playerWhite);
    EXPECT_EQ(list[0].increment, 3);
    EXPECT_EQ(list[1], GameNumber(4));
    EXPECT_EQ(CountLines("warning: my games: a game's record does not read; left out"), 2);
    EXPECT_EQ(CountLines("warning: my games: the field"), 3);

    for (const char* bad : {"not json", "[1,2]", R"({"games":"none"})"}) {
        store->SetString(MyGames::kKey, bad);
        EXPECT_TRUE(MyGames(*store).List().empty()) << bad;
    }
    EXPECT_EQ(CountLines("error: my games:"), 3);
    // A new game after an unreadable list starts it anew.
    ASSERT_TRUE(MyGames(*store).Add(GameNumber(2)));
    EXPECT_EQ(MyGames(*store).List().size(), 1u);
    EXPECT_EQ(store->GetString("GameData"), "<GameData>kept</GameData>");
    EXPECT_EQ(store->GetString("PlayerData"), "<PlayerData>kept</PlayerData>");
    EXPECT_EQ(store->GetInt("First"), 7);
}

// A child adds games to the list on the disk store over and over and is
// killed at random moments: after every kill the list reads whole (every
// game reads, in order, none lost that a finished save had kept).
TEST_F(StorageTest, AKillDuringASaveOfMyGamesKeepsTheListWhole) {
    const testfiles::TempFolder dir("mygames-kill");
    const std::string path = (dir / "store.sqlite").string();
    std::mt19937 rng(2027);
    std::uniform_int_distribution<int> pauseUs(0, 20000);
    std::size_t lastSeen = 0;
    for (int round = 0; round < 25; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            eng::Log::SetEcho(false);
            auto disk = eng::SqliteKeyValueStore::Open(path);
            if (!disk) ::_exit(3);
            MyGames games(*disk);
            const std::vector<MyGame> kept = games.List();
            for (int n = kept.empty() ? 1 : NumberOf(kept.front()) + 1;; ++n)
                if (!games.Add(GameNumber(n))) ::_exit(4);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(3000 + pauseUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);

        auto disk = eng::SqliteKeyValueStore::Open(path);
        ASSERT_TRUE(disk);
        eng::Log::Clear();
        const std::vector<MyGame> list = MyGames(*disk).List();
        EXPECT_EQ(CountLines("my games:"), 0) << "round " << round;
        EXPECT_GE(list.size(), lastSeen) << "a finished save was lost";
        lastSeen = list.size();
        // Newest first, each game whole and the one added after the next.
        for (std::size_t i = 0; i < list.size(); ++i) {
            ASSERT_EQ(list[i], GameNumber(NumberOf(list[i]))) << "round " << round;
            if (i + 1 < list.size()) {
                ASSERT_EQ(NumberOf(list[i]), NumberOf(list[i + 1]) + 1) << "round " << round;
            }
        }
        EXPECT_TRUE(list.size() == MyGames::kMaxGames || list.empty() || NumberOf(list.back()) == 1);
    }
    EXPECT_GT(lastSeen, 0u);
}
