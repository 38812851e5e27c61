/*
 * Writes single moves in standard algebraic notation from a table of positions and compares the
 * text. Each case sets up its own engine and passes a bare coordinate move, so capture, check,
 * mate and castling marks have to come from the position. Writing must leave the engine as it was,
 * and a move that is not legal gives an empty text.
 */
#include <gtest/gtest.h>

#include "notation/SanNotation.h"
#include "NotationTestUtil.h"

namespace {

struct SanCase {
    const char* what;
    const char* fen;
    const char* move;  // coordinates
    const char* san;
};

// A rival is a like piece that can legally reach the same square; a pinned one does not count. The
// file is tried first, then the rank, then both. With queens on a1, c1 and a3 heading for b2, c1
// is alone on its file and gives Qcb2, a3 shares its file but not its rank and gives Q3b2, while
// a1 shares both and needs Qa1b2.
const SanCase kCases[] = {
    {"plain pawn step", ChessMng::DefaultPos, "e2e4", "e4"},
    {"knight, no rival", ChessMng::DefaultPos, "g1f3", "Nf3"},
    {"two knights, by file", "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2"},
    {"the other knight, by file", "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", "Nfd2"},
    {"pinned rival needs no naming", "4r2k/8/8/8/8/8/4N3/1N2K3 w - - 0 1", "b1c3", "Nc3"},
    {"two rooks on a file, by rank", "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
    {"the upper rook, by rank", "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
    {"three queens, file and rank", "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1b2", "Qa1b2"},
    {"three queens, file alone", "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "c1b2", "Qcb2"},
    {"three queens, rank alone", "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a3b2", "Q3b2"},
    {"piece capture", "4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", "Qxd5"},
    {"pawn capture names the file", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "exd5"},
    {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
    {"black en passant", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3", "dxe3"},
    {"promotion", "8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8q", "e8=Q"},
    {"promotion with capture and check", "3r2k1/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8q", "exd8=Q+"},
    {"knight promotion with capture and check", "3r4/4Pk2/8/8/8/8/8/4K3 w - - 0 1", "e7d8n", "exd8=N+"},
    {"black promotion with check", "4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1q", "a1=Q+"},
    {"short castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
    {"long castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "O-O-O"},
    {"black long castling", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
    {"castling with check", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O+"},
    {"check", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra8+"},
    {"fool's mate", "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "d8h4", "Qh4#"},
    {"smothered mate", "6rk/6pp/8/6N1/8/8/8/4K3 w - - 0 1", "g5f7", "Nf7#"},
    {"mate by promotion", "7k/1P4pp/8/8/8/8/8/4K3 w - - 0 1", "b7b8r", "b8=R#"},
};

TEST(SanNotation, WritesEachKindOfMove) {
    for (const SanCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new engine for each row starts with an empty history, which the last check of the loop
        // relies on.
        ChessMng e;
        ASSERT_TRUE(e.GameStart(c.fen));
        const std::string before = e.GenerateFEN();
        // The hash is compared on its own because a FEN does not show it.
        const std::int64_t hash = e.CurrentHash;
        EXPECT_EQ(SanNotation::Write(e, notation_test::Coords(c.move).front()), c.san);
        // Made and taken back: the caller's position is as it was.
        EXPECT_EQ(e.GenerateFEN(), before);
        EXPECT_EQ(e.CurrentHash, hash);
        EXPECT_TRUE(e.History.empty());
    }
}

TEST(SanNotation, MoveThatIsNotLegalHereGivesEmptyText) {
    ChessMng e;
    // The knight on e2 shields its king on e1 from the rook on e8, so it may not leave for c3.
    // Going from e2 to e4 or from b1 to b3 is no knight's move.
    ASSERT_TRUE(e.GameStart("4r2k/8/8/8/8/8/4N3/1N2K3 w - - 0 1"));
    // A pinned knight, a pawn step onto nothing, and a promotion without its kind.
    for (const char* c : {"e2c3", "e2e4", "b1b3"}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(SanNotation::Write(e, notation_test::Coords(c).front()), "");
    }
    ChessMng p;
    ASSERT_TRUE(p.GameStart("8/4P3/8/8/8/8/k7/4K3 w - - 0 1"));
    // No queen is assumed when the promotion letter is missing, unlike in the PGN reader, which
    // takes a bare b8 as a queen.
    EXPECT_EQ(SanNotation::Write(p, notation_test::Coords("e7e8").front()), "");
    EXPECT_EQ(p.GenerateFEN(), "8/4P3/8/8/8/8/k7/4K3 w - - 0 1");
}

}  // namespace
