// The game as a record, driven without an engine, a window or a renderer:
// starts of each kind, clocks, the end of a game with its statistics, the
// captured counts across a save, and the statistics across a save at the start.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "../common/TestContext.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "game/Config.h"
#include "engine/TextResources.h"
#include "game/GameReview.h"
#include "game/GameSession.h"
#include "game/MateLine.h"
#include "rules/Helper.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"
#include "storage/SerializerManager.h"
#include "storage/GameState.h"
#include "storage/PlayerData.h"

namespace {

class Session : public testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        eng::Log::Clear();
        store_ = std::make_shared<eng::MemoryKeyValueStore>();
        store_->SetInt("First", 1);
        context_.Start(store_);
        session_ = std::make_unique<GameSession>(ChessMng::Instance(), GameData::Instance(), PlayerData::Instance(),
                                                 eng::KeyValueStore::Instance());
    }

    GameSession& session() { return *session_; }
    GameData& data() { return GameData::Instance(); }
    PlayerData& players() { return PlayerData::Instance(); }
    ChessMng& chess() { return ChessMng::Instance(); }
    void Play(const char* coordinate) { ASSERT_TRUE(chess().ExecuteMove(*chess().MoveFromCoordinate(coordinate), true)); }

    std::shared_ptr<eng::MemoryKeyValueStore> store_;
    TestContext context_;
    std::unique_ptr<GameSession> session_;
};

TEST_F(Session, EachKindOfStartSetsTheRecordAndCountsWhatItShould) {
    session().BeginNewGame(9, false, 3, 0, true);  // out-of-range choices are clamped
    EXPECT_EQ(data().GameState, GameState::Playing);
    EXPECT_EQ(data().Difficulty(), 5);
    EXPECT_FALSE(data().PlayerColor());
    EXPECT_EQ(data().AddTimeSetting(), 1);
    EXPECT_EQ(data().Timer1, Config::TimerFor(3));
    EXPECT_EQ(data().Timer2, Config::TimerFor(3));
    EXPECT_EQ(chess().GenerateFEN(), ChessMng::DefaultPos);
    EXPECT_EQ(players().P1LvTotalGame[4], 1);

    const int twoPlayer = players().Player2TotalGame;
    ASSERT_TRUE(session().BeginCustomizedGame("4k3/8/8/8/8/8/8/4K2R w K - 0 1"));
    EXPECT_FALSE(data().IsOnePlayer);
    EXPECT_FALSE(session().HasClocks());
    EXPECT_EQ(players().Player2TotalGame, twoPlayer);  // a game from the clipboard is not counted

    ASSERT_TRUE(session().BeginChallengeGame("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"));
    EXPECT_TRUE(data().IsChallenge);
    EXPECT_EQ(players().ChallengeTotalGame, 1);

    const std::string before = chess().GenerateFEN();
    EXPECT_FALSE(session().BeginChallengeGame("not a position"));
    EXPECT_TRUE(eng::Log::Has("puzzle position refused: not a position", true));
    EXPECT_EQ(chess().GenerateFEN(), before);
    EXPECT_EQ(players().ChallengeTotalGame, 1);
}

TEST_F(Session, ClocksRunOutAtZeroAndTheIncrementGoesToTheSideThatMoved) {
    session().BeginNewGame(3, true, 2, 2, true);
    const float start = data().Timer1;
    const float step = Config::IncrementFor(2);
    session().RunClock(true, 1.5f);
    EXPECT_FLOAT_EQ(data().Timer1, start - 1.5f);
    EXPECT_FLOAT_EQ(data().Timer2, start);
    EXPECT_FLOAT_EQ(session().BudgetSeconds(true), (start - 1.5f) / 30.0f + step);

    Play("e2e4");  // black to move: the increment is white's
    EXPECT_EQ(session().AdjustClock(true), std::optional<bool>(false));
    EXPECT_FLOAT_EQ(data().Timer2, start + step);
    EXPECT_EQ(session().AdjustClock(false), std::optional<bool>(true));  // taken back from white
    EXPECT_FLOAT_EQ(data().Timer1, start - 1.5f - step);

    EXPECT_FALSE(session().ClockRanOut());
    session().RunClock(false, start + step + 3.0f);
    EXPECT_TRUE(session().ClockRanOut());
    EXPECT_EQ(data().Timer2, 0.0f);

    ASSERT_TRUE(session().BeginCustomizedGame(ChessMng::DefaultPos));  // no clocks
    EXPECT_EQ(session().AdjustClock(true), std::nullopt);
}

TEST_F(Session, TheEndOfAGameIsJudgedByTheRulesAndCounted) {
    struct Case {
        const char* fen;
        std::optional<GameEndInfo> end;
    };
    const Case cases[] = {
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", GameEndInfo::Win},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", GameEndInfo::Stalemate},
        {"8/8/4k3/8/8/3BK3/8/8 w - - 0 1", GameEndInfo::InsufficientMaterial},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 100 80", GameEndInfo::FiftyRoundDraw},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 99 80", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        session().BeginNewGame(2, true, 1, 1, true);
        const PlayerData before = players();
        ASSERT_TRUE(chess().GameStart(c.fen));
        EXPECT_EQ(session().JudgeEnd(), c.end);
        // A draw is counted; a mate of white, the player, is no win.
        EXPECT_EQ(players().P1LvGameDrawn[1] - before.P1LvGameDrawn[1], c.end && *c.end != GameEndInfo::Win ? 1 : 0);
        EXPECT_EQ(players().P1LvGameWon[1], before.P1LvGameWon[1]);
        EXPECT_EQ(players().P1LvTotalGame[1], before.P1LvTotalGame[1]);
    }
    data().GameState = GameState::GameEnd;
    data().CanRestore = true;  // as a pause during the game left it
    EXPECT_EQ(session().RecordEnd(GameEndInfo::Stalemate), "");
    EXPECT_EQ(session().EndInfo(), GameEndInfo::Stalemate);
    EXPECT_FALSE(store_->GetString("PlayerData").empty());  // written at once
    // The finished game is not offered again, in memory nor in the store.
    EXPECT_FALSE(data().CanRestore);
    const auto stored = SerializerManager::Deserialize<GameData>(store_->GetString("GameData"));
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->CanRestore);
    data().GameState = GameState::Playing;
    EXPECT_EQ(session().EndInfo(), std::nullopt);
}

// A take-back in the moment after the end plays the game on: the result
// counted at the end comes out again, so the game counts once, at its last end.
TEST_F(Session, AGameTakenBackAfterItsEndIsCountedOnceAtItsLastEnd) {
    const char* blackMated = "rnbqkbnr/ppppp2p/5p2/6pQ/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 3";
    const char* stalemate = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
    session().BeginNewGame(3, true, 1, 1, true);
    const PlayerData before = players();
    // Drawn, taken back, then won: one game, one win and no draw.
    ASSERT_TRUE(chess().GameStart(stalemate));
    ASSERT_EQ(session().JudgeEnd(), GameEndInfo::Stalemate);
    data().GameState = GameState::GameEnd;
    EXPECT_TRUE(session().ReopenAfterEnd());
    EXPECT_EQ(players().P1LvGameDrawn[2], before.P1LvGameDrawn[2]);
    EXPECT_EQ(data().GameState, GameState::Playing);
    ASSERT_TRUE(chess().GameStart(blackMated));
    ASSERT_EQ(session().JudgeEnd(), GameEndInfo::Win);
    data().GameState = GameState::GameEnd;
    EXPECT_EQ(players().P1LvTotalGame[2], before.P1LvTotalGame[2]);
    EXPECT_EQ(players().P1LvGameWon[2], before.P1LvGameWon[2] + 1);
    EXPECT_EQ(players().P1LvGameDrawn[2], before.P1LvGameDrawn[2]);
    EXPECT_EQ(players().P1LvWinStreak[2], before.P1LvWinStreak[2] + 1);
    // Won, taken back, then resigned: no win stays.
    ASSERT_TRUE(session().ReopenAfterEnd());
    EXPECT_EQ(players().P1LvGameWon[2], before.P1LvGameWon[2]);
    session().Resign();
    data().GameState = GameState::GameEnd;
    EXPECT_EQ(players().P1LvGameWon[2], before.P1LvGameWon[2]);
    EXPECT_EQ(players().P1LvWinStreak[2], 0);
    // Only a game that has ended is reopened.
    data().GameState = GameState::Playing;
    EXPECT_FALSE(session().ReopenAfterEnd());
}

TEST_F(Session, CapturedCountsSurviveASaveAndUnreadableEntriesAreSkipped) {
    session().BeginNewGame(3, true, 1, 1, true);
    session().CountCaptured('p', 1);
    session().CountCaptured('Q', 1);
    session().CountCaptured('p', 1);
    session().CountCaptured('Q', -1);
    session().SaveCapturedDict();
    EXPECT_EQ(data().CapturedPieceForRestore.value_or(""), "p|2-Q|0");

    GameSession resumed(chess(), data(), players(), eng::KeyValueStore::Instance());
    data().CapturedPieceForRestore = "p|2-x|1-Q|0-p|5-N|";
    resumed.LoadCapturedDict();
    EXPECT_EQ(resumed.CapturedCount('p'), 2);
    EXPECT_EQ(resumed.CapturedCount('Q'), 0);
    EXPECT_EQ(resumed.CapturedPieceDict().size(), 2u);
    EXPECT_TRUE(eng::Log::Has("captured pieces: entry \"x|1\" skipped", true));
    EXPECT_TRUE(eng::Log::Has("captured pieces: entry \"p|5\" skipped", true));
}

TEST_F(Session, ASaveAtTheStartLeavesTheStatisticsUntilTheGameGoesOn) {
    session().BeginNewGame(1, true, 1, 1, true);
    EXPECT_EQ(players().P1LvTotalGame[0], 1);
    session().UncountAtSave();
    EXPECT_EQ(players().P1LvTotalGame[0], 0);
    session().RecountAfterPause();
    EXPECT_EQ(players().P1LvTotalGame[0], 1);
    session().RecountAfterPause();  // once only
    EXPECT_EQ(players().P1LvTotalGame[0], 1);

    ASSERT_TRUE(session().BeginCustomizedGame(ChessMng::DefaultPos));
    const int twoPlayer = players().Player2TotalGame;
    session().UncountAtSave();  // never counted: nothing to take off
    EXPECT_EQ(players().Player2TotalGame, twoPlayer);
}

// ---------------------------------------------------------------- review and solutions

TEST_F(Session, ReviewShowsThePositionAfterEachMove) {
    ChessMng engine;
    GameReview review(engine);
    std::vector<Move> moves;
    ASSERT_TRUE(engine.GameStart(ChessMng::DefaultPos));
    for (const char* c : {"e2e4", "e7e5", "g1f3"}) {
        moves.push_back(*engine.MoveFromCoordinate(c));
        engine.ExecuteMove(moves.back(), false);
    }
    const std::string finalFen = engine.GenerateFEN();
    ASSERT_TRUE(review.Begin(ChessMng::DefaultPos, moves));
    EXPECT_EQ(review.Ply(), 3);
    EXPECT_EQ(review.Show(1), 1);
    EXPECT_EQ(engine.GenerateFEN(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    ASSERT_EQ(engine.History.size(), 1u);  // the marks read the last move from here
    EXPECT_EQ(review.Show(-1), 0);
    EXPECT_EQ(engine.GenerateFEN(), ChessMng::DefaultPos);
    EXPECT_EQ(review.Show(10), 3);
    review.Show(1);
    review.End();
    EXPECT_FALSE(review.Active());
    EXPECT_EQ(engine.GenerateFEN(), finalFen);
    // A game whose moves do not replay is not reviewed.
    std::vector<Move> wrong = {moves[0], moves[0]};
    EXPECT_FALSE(review.Begin(ChessMng::DefaultPos, wrong));
    EXPECT_FALSE(review.Active());
}

TEST_F(Session, MateLineSolvesEveryPuzzle) {
    eng::TextResources::SetRoot(CHESS_ASSETS_DIR);
    for (int id : {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209}) {
        SCOPED_TRACE(id);
        const std::string fen = Helper::GetChallengeFEN(id);
        const int n = id / 100;
        const std::vector<Move> line = FindMateLine(fen, n);
        ASSERT_FALSE(line.empty());
        EXPECT_LE(static_cast<int>(line.size()), 2 * n - 1);
        ChessMng engine;
        ASSERT_TRUE(engine.GameStart(fen));
        for (const Move& m : line) ASSERT_TRUE(engine.ExecuteMove(m, true));
        EXPECT_TRUE(engine.CheckMate());
    }
}

TEST_F(Session, MateLineFindsNothingWhereNoMateIsForced) {
    struct Case {
        const char* name;
        const char* fen;
        int moves;
    };
    const Case cases[] = {
        // King and queen against king, one move short of a mate.
        {"no mate in one", "7k/8/6K1/8/8/8/8/6Q1 w - - 0 1", 1},
        {"a mate in two asked in one", "2r3k1/5ppp/8/8/3Q4/8/1q3PPP/3R2K1 w - - 0 1", 1},
        {"bare kings", "7k/8/8/8/8/8/8/K7 w - - 0 1", 2},
        {"refused text", "not a position", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(FindMateLine(c.fen, c.moves).empty());
    }
    // The shortest mate comes first: a mate in one asked in two.
    EXPECT_EQ(FindMateLine("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 2).size(), 1u);
}

}  // namespace

// Stored clocks that play cannot make are brought into the range of the clock
// choice on resume: a clock that ran out does not lose at once, a huge one
// runs down.
TEST_F(Session, AResumedGamesClocksAreBroughtIntoTheRangeOfItsClockChoice) {
    struct Case {
        float stored;
        float resumed;  // clock choice 2 (300 s), increment choice 3 (15 s), two moves stored
    };
    const Case cases[] = {
        {250, 250}, {0, 300}, {-5, 300}, {std::nanf(""), 300}, {3e38f, 330}, {1e10f, 330},
        {std::numeric_limits<float>::infinity(), 330}, {330, 330},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        session().BeginNewGame(3, true, 2, 3, true);
        data().MoveStackforRestore.resize(2);
        data().Timer1 = c.stored;
        data().Timer2 = 100;
        session().BeginResumedGame();
        EXPECT_EQ(data().Timer1, c.resumed);
        EXPECT_EQ(data().Timer2, 100);
        EXPECT_FALSE(session().ClockRanOut());
    }
}

// "Play from here": against the computer or of two players from a position,
// never counted, also after the game is resumed; the next ordinary start
// counts again.
TEST_F(Session, AGameFromAPositionIsNeverCounted) {
    const std::string mate = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
    for (const bool onePlayer : {true, false}) {
        SCOPED_TRACE(onePlayer ? "against the computer" : "two players");
        const PlayerData before = players();
        ASSERT_TRUE(session().BeginPositionGame(mate, onePlayer, 4, false));
        EXPECT_EQ(data().IsOnePlayer, onePlayer);
        EXPECT_EQ(data().Difficulty(), 4);
        EXPECT_FALSE(data().PlayerColor());
        EXPECT_EQ(store_->GetInt(GameSession::kUncountedKey), 1);
        // Resumed (as after the application was closed), then ended.
        GameSession resumed(ChessMng::Instance(), GameData::Instance(), PlayerData::Instance(),
                            eng::KeyValueStore::Instance());
        resumed.BeginResumedGame();
        EXPECT_FALSE(resumed.Counted());
        EXPECT_EQ(resumed.JudgeEnd(), GameEndInfo::Win);
        EXPECT_EQ(SerializerManager::Serialize(players()), SerializerManager::Serialize(before));
    }
    EXPECT_FALSE(session().BeginPositionGame("not a position", true, 3, true));
    session().BeginNewGame(2, true, 1, 1, true);
    EXPECT_TRUE(session().Counted());
    EXPECT_FALSE(store_->HasKey(GameSession::kUncountedKey));
    ASSERT_TRUE(chess().GameStart(mate));
    EXPECT_EQ(session().JudgeEnd(), GameEndInfo::Win);
    EXPECT_EQ(players().P1LvTotalGame[1], 1);
}
