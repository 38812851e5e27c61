/*
 * Replays games from a start position with a move list, from a live engine and from saved undo
 * records, and compares the notation, final position and ending with fixed texts. The undo-based
 * tests first play moves on an engine, then expect the replay to find the start by itself. The
 * last two tests turn a replay into numbered move lines. The log outlives a single test, so the
 * tests that look for a line in it clear it first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Log.h"
#include "notation/GameReplay.h"
#include "notation/MoveHistoryText.h"
#include "NotationTestUtil.h"

namespace {

using notation_test::Coords;
using notation_test::Played;
using Lines = std::vector<std::string>;

// Whether the log holds this whole line, level included.
bool Logged(const std::string& line) {
    // Lines() is called once, so begin and end belong to the same container even if it hands out a
    // copy.
    const auto lines = eng::Log::Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(GameReplay, WritesEveryMoveAndTheFinalPosition) {
    const GameReplay g(ChessMng::DefaultPos, Coords("e2e4 e7e5 g1f3 b8c6 f1b5 a7a6"));
    EXPECT_TRUE(g.Complete());
    EXPECT_TRUE(g.StartIsStandard());
    EXPECT_EQ(g.San(), (Lines{"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"}));
    // Black's a6 is a pawn move, so the half-move clock is 0; being Black's third move, it raises
    // the move number to 4.
    EXPECT_EQ(g.FinalFen(), "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4");
    EXPECT_EQ(g.FinalEnding(), GameReplay::Ending::None);
    // The moves come back as the engine made them, flags filled in.
    ASSERT_EQ(g.Moves().size(), 6u);
    EXPECT_EQ(g.Moves()[2].Piece, ChessMng::Knight);
    EXPECT_EQ(g.Moves()[1].moveType, MoveType::LongMove);
}

TEST(GameReplay, KnowsHowTheGameEnded) {
    struct Case {
        const char* fen;
        const char* moves;
        GameReplay::Ending ending;
        bool finalTurn;
    };
    // The last move of each row brings the ending about. The knight shuffle is back at the start
    // position after 4 and after 8 plies, which makes three occurrences, and h1h2 lifts the
    // half-move clock from 99 to 100. finalTurn is true when White is to move, as after Black's
    // mate on h4.
    const Case cases[] = {
        {ChessMng::DefaultPos, "f2f3 e7e5 g2g4 d8h4", GameReplay::Ending::Checkmate, true},
        {"k7/8/1Q6/8/8/8/8/4K3 w - - 0 1", "e1d2", GameReplay::Ending::Stalemate, false},
        {"k7/8/8/8/8/8/1r6/2K3N1 w - - 0 1", "c1b2", GameReplay::Ending::InsufficientMaterial, false},
        {ChessMng::DefaultPos, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", GameReplay::Ending::ThreefoldRepeat, true},
        {"k7/8/8/8/8/8/8/K6R w - - 99 80", "h1h2", GameReplay::Ending::FiftyMoves, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        const GameReplay g(c.fen, Coords(c.moves));
        ASSERT_TRUE(g.Complete());
        EXPECT_EQ(g.FinalEnding(), c.ending);
        EXPECT_EQ(g.FinalTurn(), c.finalTurn);
    }
}

TEST(GameReplay, StopsAtAMoveThatIsNotLegal) {
    eng::Log::Clear();
    // Black's third "move" would leave its king in check from the bishop.
    const GameReplay g(ChessMng::DefaultPos, Coords("e2e4 d7d6 f1b5 e8d7 g1f3"));
    EXPECT_FALSE(g.Complete());
    // The moves before the bad one stay. The log counts from 1, so the fourth move is named
    // although three were kept, and g1f3 behind it leaves no trace.
    EXPECT_EQ(g.San(), (Lines{"e4", "d6", "Bb5+"}));
    EXPECT_EQ(g.FinalFen(), "rnbqkbnr/ppp1pppp/3p4/1B6/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 2");
    EXPECT_TRUE(Logged("error: notation: move 4 (e8d7) is not legal in "
                              "rnbqkbnr/ppp1pppp/3p4/1B6/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 2"));
}

TEST(GameReplay, RefusedStartReplaysNothing) {
    eng::Log::Clear();
    const GameReplay g("not a position", Coords("e2e4"));
    EXPECT_FALSE(g.Complete());
    EXPECT_FALSE(g.StartIsStandard());
    EXPECT_EQ(g.StartFen(), "not a position");
    // e2e4 is legal from the standard start, so an empty list shows that a refused position is not
    // replaced by the default one.
    EXPECT_TRUE(g.San().empty());
    EXPECT_TRUE(Logged("error: notation: start position refused: not a position"));
}

TEST(GameReplay, FromEngineFindsTheStartByTakingBack) {
    // The clock of 3 and the move number 20 make the start comparable only if taking back restores
    // the counters along with the pieces.
    const char* start = "r3k2r/8/8/8/4p3/8/3P4/R3K2R w KQkq - 3 20";
    ChessMng e;
    ASSERT_TRUE(e.GameStart(start));
    for (const Move& m : Played(start, "d2d4 e4d3 e1g1 e8c8")) ASSERT_TRUE(e.ExecuteMove(m, true));
    const std::string now = e.GenerateFEN();
    const std::size_t history = e.History.size();

    const GameReplay g = GameReplay::FromEngine(e);
    EXPECT_TRUE(g.Complete());
    EXPECT_EQ(g.StartFen(), start);
    EXPECT_EQ(g.San(), (Lines{"d4", "exd3", "O-O", "O-O-O"}));
    EXPECT_EQ(g.FinalFen(), now);
    // Only a copy was taken back.
    EXPECT_EQ(e.GenerateFEN(), now);
    EXPECT_EQ(e.History.size(), history);
}

TEST(GameReplay, FromHistoryTakesRestoredRecordsBack) {
    const char* start = notation_test::kSharpStart;
    ChessMng e;
    ASSERT_TRUE(e.GameStart(start));
    // En passant, castling and promotion are the moves whose undoing needs more than putting one
    // piece back.
    for (const Move& m : Played(start, "e2e4 d4e3 e1g1 e3e2 b7b8q")) ASSERT_TRUE(e.ExecuteMove(m, true));
    // As a saved game gives them back: no remembered hashes, no table.
    std::vector<HistoryMove> records = e.History;
    for (HistoryMove& r : records) r.HashKnown = false;

    const GameReplay g = GameReplay::FromHistory(e.GenerateFEN(), records);
    EXPECT_TRUE(g.Complete());
    EXPECT_EQ(g.StartFen(), start);
    EXPECT_EQ(g.San(), (Lines{"e4", "dxe3", "O-O", "e2", "b8=Q+"}));

    // The engine's own repetition table is not needed either.
    e.historyHash.Clear();
    EXPECT_EQ(GameReplay::FromEngine(e).San(), g.San());
}

TEST(GameReplay, FromHistoryWithARecordOffTheBoardKeepsThePosition) {
    eng::Log::Clear();
    ChessMng e;
    ASSERT_TRUE(e.GameStart(ChessMng::DefaultPos));
    ASSERT_TRUE(e.ExecuteMove(*e.MoveFromCoordinate("e2e4"), true));
    ASSERT_TRUE(e.ExecuteMove(*e.MoveFromCoordinate("e7e5"), true));
    std::vector<HistoryMove> records = e.History;
    // 500 lies outside the board's indexes, which end at 119. This is the newest record and so the
    // first to be taken back: the position handed in then serves as the start, with no moves.
    records[1].move.from = 500;
    const GameReplay g = GameReplay::FromHistory(e.GenerateFEN(), records);
    EXPECT_EQ(g.StartFen(), e.GenerateFEN());
    EXPECT_TRUE(g.San().empty());
    EXPECT_TRUE(Logged("error: notation: undo record 2 of 2 cannot be taken back"));
}

TEST(MoveHistoryText, TwoMovesALine) {
    const GameReplay odd(ChessMng::DefaultPos, Coords("e2e4 e7e5 g1f3"));
    EXPECT_EQ(MoveHistoryText::Lines(odd), (Lines{"1. e4 e5", "2. Nf3"}));
    const GameReplay even(ChessMng::DefaultPos, Coords("f2f3 e7e5 g2g4 d8h4"));
    EXPECT_EQ(MoveHistoryText::Lines(even), (Lines{"1. f3 e5", "2. g4 Qh4#"}));
    EXPECT_TRUE(MoveHistoryText::Lines(GameReplay(ChessMng::DefaultPos, {})).empty());
}

TEST(MoveHistoryText, BlackToMoveStartsWithItsOwnNumber) {
    const GameReplay g("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 31", Coords("d4e3 e1e2 e8d7"));
    EXPECT_EQ(MoveHistoryText::Lines(g), (Lines{"31... dxe3", "32. Ke2 Kd7"}));
}

}  // namespace
