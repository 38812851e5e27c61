#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../common/TestContext.h"
#include "ai/ChessAIMng.h"
#include "context/GameSearchInputs.h"
#include "context/ChessMngBackup.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"

namespace {

// A fresh engine, record and computer player per test; the player's tables
// are large, so all three live on the heap.
struct Search : ::testing::Test {
    std::unique_ptr<ChessMng> engine = std::make_unique<ChessMng>();
    std::unique_ptr<GameData> data = std::make_unique<GameData>();
    std::unique_ptr<ChessAIMng> ai = std::make_unique<ChessAIMng>(*engine);
    std::vector<int> depths;
    std::vector<int> scores;

    void SetUp() override {
        data->SetTimerSetting(1);
        data->SetDifficulty(4);
        data->SetPlayerColor(true);
        ai->OnIteration = [this](int depth, int score, std::uint64_t, const Move*, int) {
            depths.push_back(depth);
            scores.push_back(score);
        };
    }

    void Start(const std::string& fen) { ASSERT_TRUE(engine->GameStart(fen)) << fen; }
    void Play(const std::string& coordinates) {
        std::size_t at = 0;
        while (at < coordinates.size()) {
            std::size_t end = coordinates.find(' ', at);
            if (end == std::string::npos) end = coordinates.size();
            auto m = engine->MoveFromCoordinate(coordinates.substr(at, end - at));
            ASSERT_TRUE(m.has_value()) << coordinates.substr(at, end - at);
            ASSERT_TRUE(engine->ExecuteMove(*m, true));
            at = end + 1;
        }
    }
    // Polls like the game's frame loop until the worker has cleared thinking.
    void WaitForResult() {
        while (ai->thinking.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ai->Join();
    }
    bool IsLegal(const Move& m) {
        for (const Move& legal : engine->GetMove(true, -1))
            if (legal.SameFields(m)) return true;
        return false;
    }
};

// Everything a search must leave as it found it.
struct Snapshot {
    std::string fen;
    std::vector<HistoryMove> history;
    std::int64_t hash;
    HashCountMap table;
    explicit Snapshot(const ChessMng& e) : fen(e.GenerateFEN()), history(e.History), hash(e.CurrentHash), table(e.historyHash) {}
    void ExpectSame(const ChessMng& e) const {
        EXPECT_EQ(e.GenerateFEN(), fen);
        ASSERT_EQ(e.History.size(), history.size());
        for (std::size_t i = 0; i < history.size(); ++i) EXPECT_TRUE(e.History[i].SameAs(history[i])) << i;
        EXPECT_EQ(e.CurrentHash, hash);
        EXPECT_TRUE(e.historyHash == table);
    }
};

TEST_F(Search, LevelOneDrawsARandomLegalMoveWithoutAThread) {
    Start(ChessMng::DefaultPos);
    Play("e2e4 e7e5");
    data->SetDifficulty(1);
    std::set<std::string> seen;
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        ai->SetRandomSeed(seed);
        ai->GetMove(GameSearchInputs(*data, true, 10));
        EXPECT_FALSE(ai->thinking.load());
        EXPECT_TRUE(IsLegal(ai->resultMove)) << ai->resultMove.ToString();
        seen.insert(ai->resultMove.ToCoordinate());
    }
    EXPECT_TRUE(depths.empty());
    EXPECT_GT(seen.size(), 10u);  // many different moves, not one fixed choice
}

TEST_F(Search, HintSearchesDepthThreeWhateverTheLevel) {
    Start(ChessMng::DefaultPos);
    Play("e2e4 e7e5 g1f3");
    for (int level : {1, 2, 5}) {
        depths.clear();
        data->SetDifficulty(level);
        ai->GetMove(GameSearchInputs(*data, false, 10));
        WaitForResult();
        EXPECT_EQ(depths, (std::vector<int>{1, 2, 3})) << "level " << level;
        EXPECT_TRUE(IsLegal(ai->resultMove));
    }
}

TEST_F(Search, ADamagedLevelPlaysAsTheNearestOne) {
    Start(ChessMng::DefaultPos);
    data->SetPlayerColor(false);
    data->SetDifficulty(9);
    ai->GetMove(GameSearchInputs(*data, true, 10));
    WaitForResult();
    EXPECT_EQ(depths, (std::vector<int>{1, 2, 3, 4, 5}));
    depths.clear();
    data->SetDifficulty(-3);
    ai->GetMove(GameSearchInputs(*data, true, 10));
    EXPECT_FALSE(ai->thinking.load());  // level 1: a random move at once
    EXPECT_TRUE(IsLegal(ai->resultMove));
    EXPECT_TRUE(depths.empty());
}

TEST_F(Search, ClockOwnerFollowsPlayerColourAndPurpose) {
    Start(ChessMng::DefaultPos);
    data->SetDifficulty(1);
    data->SetPlayerColor(true);
    ai->GetMove(GameSearchInputs(*data, true, 1));
    EXPECT_FALSE(ai->IsWhite);  // the computer plays black
    ai->GetMove(GameSearchInputs(*data, false, 1));
    WaitForResult();
    EXPECT_TRUE(ai->IsWhite);  // a hint for the white player
    data->SetPlayerColor(false);
    ai->GetMove(GameSearchInputs(*data, true, 1));
    EXPECT_TRUE(ai->IsWhite);
}

TEST_F(Search, MateInOneStopsTheDeepeningAtLevelFour) {
    // Ra1-a8 mates on the back rank; the mated side is at full move 30.
    Start("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 30");
    data->SetDifficulty(4);
    data->SetPlayerColor(false);  // the computer plays white
    ai->GetMove(GameSearchInputs(*data, true, 10));
    WaitForResult();
    EXPECT_EQ(depths, (std::vector<int>{1, 2}));
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_LT(scores[0], 9000);
    EXPECT_EQ(scores[1], 10000 - 30);
    EXPECT_EQ(ai->resultMove.ToCoordinate(), "a1a8");
}

TEST_F(Search, MateInOneIsNotAMateAtLevelTwo) {
    Start("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 30");
    data->SetPlayerColor(false);
    data->SetDifficulty(2);
    ai->GetMove(GameSearchInputs(*data, true, 10));
    WaitForResult();
    EXPECT_EQ(depths, (std::vector<int>{1}));
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_LT(scores[0], 9000);
}

TEST_F(Search, CheckExtensionFindsMateAtDepthOne) {
    // White is in check from the rook on e8 and takes it with mate.
    Start("R3r2k/6pp/8/8/8/8/8/4K3 w - - 0 40");
    data->SetPlayerColor(false);
    data->SetDifficulty(2);
    ai->GetMove(GameSearchInputs(*data, true, 10));
    WaitForResult();
    EXPECT_EQ(depths, (std::vector<int>{1}));
    EXPECT_EQ(scores, (std::vector<int>{10000 - 40}));
    EXPECT_EQ(ai->resultMove.ToCoordinate(), "a8e8");
}

TEST_F(Search, NodeScoresForMateStalemateRepetitionAndFiftyMoves) {
    // Checkmated at full move 3 (fool's mate) and at move 30; stalemated.
    Start(ChessMng::DefaultPos);
    Play("f2f3 e7e5 g2g4 d8h4");
    EXPECT_EQ(ai->Negamax(-10000, 10000, 2), 3 - 10000);
    Start("6Rk/5Kpp/8/8/8/8/8/8 b - - 0 30");
    EXPECT_EQ(ai->Negamax(-10000, 10000, 1), 30 - 10000);
    Start("k7/8/1Q6/8/8/8/8/4K3 b - - 0 1");
    EXPECT_EQ(ai->Negamax(-10000, 10000, 3), 0);

    // A queen up; the position comes back a third time through king moves.
    const char* queenUp = "4k3/8/8/8/8/8/8/QK6 w - - 0 1";
    Start(queenUp);
    EXPECT_GT(ai->Negamax(-10000, 10000, 2), 80);
    Play("b1b2 e8e7 b2b1 e7e8 b1b2 e8e7 b2b1 e7e8");
    ASSERT_TRUE(engine->ThreefoldRepeat());
    EXPECT_EQ(ai->Negamax(-10000, 10000, 2), 0);
    // A depth-0 node goes to the capture search before any repetition test.
    EXPECT_EQ(ai->Negamax(-10000, 10000, 0), ai->EvaluateBoardInt());

    // The fifty-move counter is looked at only after the moves were searched.
    Start("4k3/8/8/8/8/8/8/QK6 w - - 100 80");
    EXPECT_EQ(ai->Negamax(-10000, 10000, 1), 0);
    EXPECT_EQ(ai->Negamax(-10000, 10000, 0), ai->EvaluateBoardInt());
    Start("6Rk/5Kpp/8/8/8/8/8/8 b - - 100 30");
    EXPECT_EQ(ai->Negamax(-10000, 10000, 1), 30 - 10000);
}

TEST_F(Search, SameMoveEveryRunAndThePositionComesBackExactly) {
    const char* fens[] = {
        "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
        "r3k2r/1ppn1ppp/p1np1q2/4p3/B2PP3/2P1Q3/PP1N1PPP/R3R1K1 b kq - 2 13",
        "3r4/5pk1/1R6/5P1p/3p4/2n2B2/5PPP/4K3 b - - 0 31",
    };
    for (const char* fen : fens) {
        Start(fen);
        engine->ExecuteMove(engine->GetMove(true, -1)[0], true);  // some history to keep
        for (int level : {2, 3, 4}) {
            data->SetDifficulty(level);
            data->SetPlayerColor(!engine->Turn);
            Snapshot before(*engine);
            std::string first;
            for (int run = 0; run < 2; ++run) {
                ai->GetMove(GameSearchInputs(*data, true, 10));
                WaitForResult();
                before.ExpectSame(*engine);
                EXPECT_TRUE(IsLegal(ai->resultMove));
                if (run == 0) first = ai->resultMove.ToCoordinate();
                else EXPECT_EQ(ai->resultMove.ToCoordinate(), first) << fen << " level " << level;
            }
        }
    }
}

TEST_F(Search, EvaluationAlongThePathMatchesAFullCount) {
    // Castling both ways, en passant, promotions with and without capture.
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "4k3/1P6/8/3pP3/8/8/6p1/4K2R w K d6 0 1",
    };
    ai->checkIncremental = true;
    for (const char* fen : fens) {
        Start(fen);
        data->SetDifficulty(4);
        data->SetPlayerColor(!engine->Turn);
        ai->GetMove(GameSearchInputs(*data, true, 10));
        WaitForResult();
        EXPECT_GT(ai->nodes, 100u) << fen;
    }
    EXPECT_EQ(ai->incrementalMismatches, 0u);
}

TEST_F(Search, BackupHoldsThePositionOfTheStart) {
    Start(ChessMng::DefaultPos);
    Play("e2e4 e7e5 g1f3");
    data->SetPlayerColor(true);
    data->SetDifficulty(2);
    ai->GetMove(GameSearchInputs(*data, true, 10));
    WaitForResult();
    EXPECT_EQ(ai->FenBackup, engine->GenerateFEN());
    ASSERT_EQ(ai->HistoryBackup.size(), 3u);
    EXPECT_EQ(ai->HistoryBackup[0].move.ToCoordinate(), "g1f3");  // top of the stack first
    EXPECT_EQ(ai->HistoryBackup[2].move.ToCoordinate(), "e2e4");
    EXPECT_EQ(ai->HashBackup, engine->CurrentHash);
    EXPECT_EQ(ai->HashDictBackup, engine->GetHashDicttoString());
}

TEST_F(Search, ForceQuitStopsTheWorkerAndTheBackupRestoresEverything) {
    Start("r3k2r/1ppn1ppp/p1np1q2/4p3/B2PP3/2P1Q3/PP1N1PPP/R3R1K1 b kq - 2 13");
    Play("e8g8 a4b3");
    Snapshot before(*engine);
    data->SetDifficulty(5);
    data->SetPlayerColor(!engine->Turn);
    ai->HoldSearch();
    ai->GetMove(GameSearchInputs(*data, true, 10));
    // Stopped in the middle of the search, with a root move made.
    ASSERT_TRUE(ai->WaitUntilHeld());
    EXPECT_NE(engine->GenerateFEN(), before.fen);
    // A search stopped deeper also holds capture-search moves, which are
    // neither hashed nor counted: made here while the worker waits.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(engine->ExecuteMoveUnhashed(engine->GetMove(true, -1)[0], true));
    ai->ForceQuit.store(true, std::memory_order_release);
    WaitForResult();
    ai->RestoreFromBackup();
    ai->ForceQuit.store(false, std::memory_order_release);
    before.ExpectSame(*engine);
    for (int i = 0; i < 2; ++i) engine->UndoMove();  // the restored stack takes moves back
    EXPECT_EQ(engine->CurrentHash, engine->GetHashBoard());
    EXPECT_EQ(engine->GenerateFEN(), "r3k2r/1ppn1ppp/p1np1q2/4p3/B2PP3/2P1Q3/PP1N1PPP/R3R1K1 b kq - 2 13");
}

TEST_F(Search, AnEmptyBudgetAnswersTheFirstMoveInSearchOrder) {
    // All ordering scores are 0 in the start position, so the root tries the
    // generated list from its end: h2-h4 first.
    Start(ChessMng::DefaultPos);
    data->SetTimerSetting(2);
    data->Timer1 = data->Timer2 = 60;
    data->SetPlayerColor(false);
    ai->GetMove(GameSearchInputs(*data, true, 0));
    WaitForResult();
    EXPECT_TRUE(depths.empty());
    EXPECT_EQ(ai->resultMove.ToCoordinate(), "h2h4");
    EXPECT_EQ(engine->GenerateFEN(), ChessMng::DefaultPos);
}

TEST_F(Search, TheGameClockEndsTheSearch) {
    Start("r3k2r/1ppn1ppp/p1np1q2/4p3/B2PP3/2P1Q3/PP1N1PPP/R3R1K1 b kq - 2 13");
    Snapshot before(*engine);
    data->SetTimerSetting(3);
    data->SetDifficulty(5);
    data->SetPlayerColor(true);  // the computer is black and spends black's clock
    data->Timer1 = 100;
    data->Timer2 = 100;
    ai->GetMove(GameSearchInputs(*data, true, 2));
    // Count black's clock down as the frame loop would, 1/60 s per frame.
    while (ai->thinking.load(std::memory_order_acquire)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        data->Timer2 -= 1.0f / 60;
        ai->SyncClock(data->Timer1, data->Timer2);
    }
    ai->Join();
    EXPECT_TRUE(IsLegal(ai->resultMove));
    before.ExpectSame(*engine);
    // White's clock bounds nothing here.
    EXPECT_EQ(data->Timer1, 100);
}

TEST_F(Search, NoClockMeansNoTimeLimit) {
    Start("r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3");
    data->SetTimerSetting(1);
    data->SetDifficulty(3);
    data->SetPlayerColor(true);
    data->Timer2 = 0;  // an empty clock is not looked at
    ai->GetMove(GameSearchInputs(*data, true, 0));
    WaitForResult();
    EXPECT_EQ(depths, (std::vector<int>{1, 2}));
}

TEST_F(Search, StartingAgainJoinsThePreviousWorker) {
    Start(ChessMng::DefaultPos);
    data->SetDifficulty(3);
    data->SetPlayerColor(false);
    for (int i = 0; i < 5; ++i) {
        ai->GetMove(GameSearchInputs(*data, true, 10));
        while (ai->thinking.load(std::memory_order_acquire)) std::this_thread::yield();
        EXPECT_TRUE(IsLegal(ai->resultMove));
    }
    // The destructor joins the last worker.
}

TEST_F(Search, DestroyingDuringASearchStopsIt) {
    Start("r3k2r/1ppn1ppp/p1np1q2/4p3/B2PP3/2P1Q3/PP1N1PPP/R3R1K1 b kq - 2 13");
    data->SetDifficulty(5);
    data->SetPlayerColor(true);
    // A held search never ends by itself: only the destructor's stop ends it.
    ai->HoldSearch();
    ai->GetMove(GameSearchInputs(*data, true, 10));
    ASSERT_TRUE(ai->WaitUntilHeld());
    ChessAIMng* player = ai.get();
    auto destroyed = std::async(std::launch::async, [this] { ai.reset(); });
    if (destroyed.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        player->ReleaseSearch();  // let the test end
        destroyed.wait();
        FAIL() << "the destructor waited for the search instead of stopping it";
    }
    // Nothing plays on the engine any more: a new position stays as it is.
    // (A worker left running would also be a use after free under ASan.)
    Start(ChessMng::DefaultPos);
    ASSERT_TRUE(engine->ExecuteMove(*engine->MoveFromCoordinate("e2e4"), true));
    EXPECT_EQ(engine->GenerateFEN(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(engine->History.size(), 1u);
}

TEST(SearchSingletons, SavingDuringASearchWritesTheBackup) {
    TestContext context;
    context.Start();
    ChessMng& engine = ChessMng::Instance();
    GameData& data = GameData::Instance();
    ChessAIMng& ai = ChessAIMng::Instance();
    ASSERT_EQ(ai.chessMng, &engine);
    engine.GameStart(ChessMng::DefaultPos);
    for (const char* m : {"d2d4", "d7d5", "c2c4"}) ASSERT_TRUE(engine.ExecuteMove(*engine.MoveFromCoordinate(m), true));
    const std::string fen = engine.GenerateFEN();
    const std::vector<HistoryMove> stack = engine.History;
    data.IsChallenge = false;
    data.SetTimerSetting(1);
    data.SetDifficulty(5);
    data.SetPlayerColor(true);
    ai.GetMove(GameSearchInputs(data, true, 0));
    // While the worker owns the position, the save takes the backup.
    SaveToDataFromBackup(ai, data);
    while (ai.thinking.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ai.Join();
    EXPECT_EQ(data.FenforRestore.value_or(""), fen);
    ASSERT_EQ(data.MoveStackforRestore.size(), 3u);
    EXPECT_TRUE(data.MoveStackforRestore[0].SameAs(stack[2]));  // newest first
    EXPECT_TRUE(data.MoveStackforRestore[2].SameAs(stack[0]));
    EXPECT_EQ(data.HashRestore, engine.CurrentHash);
    EXPECT_EQ(data.HashDictRestore.value_or(""), engine.GetHashDicttoString());
}

}  // namespace

namespace {

// What a finished search answers.
struct Outcome {
    std::uint64_t nodes;
    std::string move;
    int score;
    bool operator==(const Outcome&) const = default;
};

Outcome Searched(const ChessAIMng& ai) { return {ai.nodes, ai.resultMove.ToCoordinate(), ai.lastScore}; }

}  // namespace

// A held search runs the same code as one in play: released, it answers the
// same nodes, move and score, at every level (level 2's root answers its
// children from their evaluation without making them; the others make them).
TEST_F(Search, AHeldSearchTakesThePathOfAnUnheldOne) {
    for (int level : {2, 3, 5}) {
        Start("r3k2r/1ppn1ppp/p1np1q2/4p3/B2PP3/2P1Q3/PP1N1PPP/R3R1K1 b kq - 2 13");
        Snapshot before(*engine);
        data->SetDifficulty(level);
        data->SetPlayerColor(!engine->Turn);
        ai->GetMove(GameSearchInputs(*data, true, 10));
        WaitForResult();
        const Outcome free = Searched(*ai);

        ai->HoldSearch();
        ai->GetMove(GameSearchInputs(*data, true, 10));
        ASSERT_TRUE(ai->WaitUntilHeld()) << "level " << level;
        EXPECT_NE(engine->GenerateFEN(), before.fen) << "a root move is on the position while held";
        ai->ReleaseSearch();
        WaitForResult();
        EXPECT_EQ(Searched(*ai), free) << "level " << level;
        before.ExpectSame(*engine);
    }
}
