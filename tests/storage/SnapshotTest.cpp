/*
 * Checks that a chess game can be saved, stored, read back and resumed exactly, and that a damaged
 * saved game is refused. Moves are played on the shared engine, SaveToData copies its state into
 * the GameData record, the record passes through the store as text, and LoadData rebuilds the
 * engine from it. The outcome is compared with copies taken before the save. Because engine and
 * record are shared instances, the engine is moved to another position before a good game is
 * loaded, so that a match cannot be a leftover.
 */
#include <gtest/gtest.h>

#include <functional>

#include "StorageFixture.h"
#include "storage/SerializerManager.h"
#include "storage/SnapshotCheck.h"

namespace {
struct LogCall {
    Move move;
    std::string label;
};

// Saves the engine's game into GameData, then writes and re-reads the record
// through the store as a restart would.
void SaveAndRestart(eng::KeyValueStore& store) {
    // The flag must be set before Save: Refresh replaces the record in memory with what the store
    // holds, so a flag set later would not have made the trip. A failed ASSERT_TRUE leaves this
    // helper, not the calling test.
    ASSERT_TRUE(SaveToData(ChessMng::Instance(), GameData::Instance()));
    GameData::Instance().CanRestore = true;
    GameData::Instance().Save(store);
    GameData::Refresh(store);
}
}  // namespace

TEST_F(StorageTest, SnapshotRoundTrip) {
    Play({"e2e4", "e7e5", "g1f3"});
    ChessMng& e = ChessMng::Instance();
    const std::string fen = e.GenerateFEN();
    const std::int64_t hash = e.CurrentHash;
    // Table and history are copied, not referenced, because LoadData rewrites the engine's own and
    // a reference would be compared with itself.
    const HashCountMap table = e.historyHash;
    const std::vector<HistoryMove> history = e.History;

    SaveAndRestart(*store);
    e.GameStart("4k3/8/8/8/8/8/8/4K3 w - - 0 1");  // something else in between
    std::vector<LogCall> calls;
    ASSERT_TRUE(GameData::Instance().CanRestore);
    LoadData(e, GameData::Instance(), [&](const Move& m, const std::string& label) { calls.push_back({m, label}); });

    EXPECT_EQ(e.GenerateFEN(), fen);
    EXPECT_EQ(e.CurrentHash, hash);
    EXPECT_TRUE(e.historyHash == table);
    ASSERT_EQ(e.History.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(e.History[i].SameAs(history[i])) << i;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].move.ToString(), "Pe2-e4");
    EXPECT_EQ(calls[1].move.ToString(), "pe7-e5");
    EXPECT_EQ(calls[2].move.ToString(), "Ng1-f3");
    // White's moves carry the move number and Black's an empty label, so 1. e4 e5 2. Nf3 gives
    // "1", "", "2".
    EXPECT_EQ(calls[0].label, "1");
    EXPECT_EQ(calls[1].label, "");
    EXPECT_EQ(calls[2].label, "2");

    for (int i = 0; i < 3; ++i) {
        e.UndoMove();
        // The hash carried along by the undo must equal the one worked out afresh from the board,
        // which fails if a restored record holds a wrong detail.
        EXPECT_EQ(e.CurrentHash, e.GetHashBoard()) << i;
    }
    EXPECT_EQ(e.GenerateFEN(), ChessMng::DefaultPos);
    EXPECT_EQ(CountLines("error: "), 0);
}

TEST_F(StorageTest, SnapshotOfAGameWithCastlingCapturesAndPromotion) {
    ChessMng& e = ChessMng::Instance();
    e.GameStart("r3k2r/pP4pp/8/3pP3/8/8/6PP/R3K2R w KQkq d6 0 20");
    // In order: en passant capture on d6, Black castles short, the b7 pawn takes the a8 rook and
    // becomes a queen, White castles long, and the double step g2-g4 lets the h4 pawn capture en
    // passant on g3.
    Play({"e5d6", "e8g8", "b7a8q", "h7h5", "e1c1", "h5h4", "g2g4", "h4g3"});
    const std::string fen = e.GenerateFEN();
    const std::vector<HistoryMove> history = e.History;
    SaveAndRestart(*store);
    e.GameStart(ChessMng::DefaultPos);
    LoadData(e, GameData::Instance(), nullptr);
    EXPECT_TRUE(GameData::Instance().CanRestore);
    EXPECT_EQ(e.GenerateFEN(), fen);
    // Walks back through the loaded records alone. Captured pieces, castling rights, the en
    // passant square d6 and the move number 20 must come back for the final comparison to hold.
    while (!e.History.empty()) {
        e.UndoMove();
        EXPECT_EQ(e.CurrentHash, e.GetHashBoard());
    }
    EXPECT_EQ(e.GenerateFEN(), "r3k2r/pP4pp/8/3pP3/8/8/6PP/R3K2R w KQkq d6 0 20");
}

TEST_F(StorageTest, NothingIsSavedAtTheStartingPosition) {
    ChessMng& e = ChessMng::Instance();
    GameData& data = GameData::Instance();
    // Comparing the serialized text before and after shows that a refused save leaves the whole
    // record as it was, not just the fields for resuming.
    const std::string before = SerializerManager::Serialize(data);
    EXPECT_FALSE(SaveToData(e, GameData::Instance()));
    EXPECT_EQ(SerializerManager::Serialize(data), before);
    Play({"e2e4"});
    EXPECT_TRUE(SaveToData(e, GameData::Instance()));
    EXPECT_EQ(data.MoveStackforRestore.size(), 1u);
}

TEST_F(StorageTest, NothingIsSavedAtAPuzzleStart) {
    // Puzzle positions are read from the fixtures folder here. The root is global, and TearDown
    // sets it back to the assets.
    eng::TextResources::SetRoot(std::string(CHESS_SOURCE_DIR) + "/tests/storage/fixtures");
    GameData& data = GameData::Instance();
    data.IsChallenge = true;
    data.ChallengeID = 100;
    ChessMng& e = ChessMng::Instance();
    e.GameStart(Helper::GetChallengeFEN(100));
    EXPECT_FALSE(SaveToData(e, GameData::Instance()));
    EXPECT_FALSE(data.FenforRestore);
    Play({"a1a8"});
    EXPECT_TRUE(SaveToData(e, GameData::Instance()));
    // The standard start is no puzzle's start.
    e.GameStart(ChessMng::DefaultPos);
    EXPECT_TRUE(SaveToData(e, GameData::Instance()));
}

// A saved game that does not hold together is refused with an error line,
// both when the record is read at start-up and when it is loaded.
TEST_F(StorageTest, SavedGamesThatDoNotHoldTogetherAreNotResumable) {
    Play({"e2e4", "e7e5", "g1f3", "b8c6"});
    ASSERT_TRUE(SaveToData(ChessMng::Instance(), GameData::Instance()));
    GameData::Instance().CanRestore = true;
    // The undamaged record is copied so that each case spoils a fresh copy and damage does not add
    // up.
    const GameData good = GameData::Instance();
    ASSERT_TRUE(CheckSavedGame(good));

    struct Case {
        const char* name;
        std::function<void(GameData&)> spoil;
    };
    // Each case breaks one agreement between position, hash, table and undo records. King square
    // -7 is off the board, while 5 is a possible square that does not fit the game, so a range
    // check alone would miss it. Likewise 'b' is a real piece kind but the first move was made by
    // a pawn. The table text is made of hash|count pairs.
    const Case cases[] = {
        {"no position", [](GameData& g) { g.FenforRestore.reset(); }},
        {"position not valid", [](GameData& g) { g.FenforRestore = "8/8/8/8/8/8/8/8 w - - 0 1"; }},
        {"position of another game", [](GameData& g) { g.FenforRestore = "4k3/8/8/8/8/8/8/4K3 w - - 0 1"; }},
        {"hash of another position", [](GameData& g) { g.HashRestore ^= 1; }},
        {"table without the hash", [](GameData& g) { g.HashDictRestore = "5|1"; }},
        {"table unreadable", [](GameData& g) { g.HashDictRestore = "abc"; }},
        {"table without earlier positions", [](GameData& g) { g.HashDictRestore = std::to_string(g.HashRestore) + "|1"; }},
        {"records swapped", [](GameData& g) { std::swap(g.MoveStackforRestore[0], g.MoveStackforRestore[1]); }},
        {"record too many", [](GameData& g) { g.MoveStackforRestore.push_back(g.MoveStackforRestore.back()); }},
        {"square off the board", [](GameData& g) { g.MoveStackforRestore[1].move.from = 200; }},
        {"king square off the board", [](GameData& g) { g.MoveStackforRestore[0].Kings[1] = -7; }},
        {"wrong king square", [](GameData& g) { g.MoveStackforRestore[2].Kings[0] = 5; }},
        {"wrong counter", [](GameData& g) { g.MoveStackforRestore[0].HalfRound = 9; }},
        {"wrong castling right", [](GameData& g) { g.MoveStackforRestore[0].bKingsideCastle = false; }},
        {"wrong piece kind", [](GameData& g) { g.MoveStackforRestore[0].move.Piece = 'b'; }},
        {"unknown piece kind", [](GameData& g) { g.MoveStackforRestore[0].move.CapturePiece = 'x'; }},
    };
    ChessMng& e = ChessMng::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameData spoilt = good;
        c.spoil(spoilt);
        EXPECT_FALSE(CheckSavedGame(spoilt));

        // At start-up.
        eng::Log::Clear();
        // The spoilt copy still says CanRestore is true, so the false expected below must come
        // from the check made while reading.
        store->SetString("GameData", SerializerManager::Serialize(spoilt));
        GameData::Refresh(*store);
        EXPECT_FALSE(GameData::Instance().CanRestore);
        EXPECT_EQ(CountLines("error: The saved game can not be resumed: "), 1);

        // When loaded anyway: the engine is left as it was.
        GameData::Instance() = spoilt;
        // A fresh standard start makes a partly loaded game visible, as a changed FEN or a history
        // that is not empty.
        e.GameStart(ChessMng::DefaultPos);
        eng::Log::Clear();
        LoadData(e, GameData::Instance(), nullptr);
        EXPECT_FALSE(GameData::Instance().CanRestore);
        EXPECT_EQ(CountLines("error: The saved game can not be resumed: "), 1);
        EXPECT_EQ(e.GenerateFEN(), ChessMng::DefaultPos);
        EXPECT_TRUE(e.History.empty());
    }
}

// The log hook of the board writes each move's text, and telling "+" from
// "#" tries the replies on the same engine: its undo stack grows and may move
// in memory while the hook still holds the move it was given.
TEST_F(StorageTest, RestoredLogHookMayTryMovesOnTheEngine) {
    Play({"e2e4", "f7f6", "d1h5"});  // the last move gives check
    ChessMng& e = ChessMng::Instance();
    SaveAndRestart(*store);
    e.GameStart(ChessMng::DefaultPos);
    std::vector<std::string> texts;
    LoadData(e, GameData::Instance(), [&](const Move& m, const std::string&) {
        // MoveToSan runs first on purpose: m is a reference, and if it pointed into the engine's
        // growing undo stack, the ToString after it would no longer give "Qd1-h5".
        std::string san = e.MoveToSan(m);
        texts.push_back(san + " " + m.ToString());
    });
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2], "Qd1-h5+ Qd1-h5");
}
