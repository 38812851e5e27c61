#include <gtest/gtest.h>

#include "notation/GameReplay.h"
#include "NotationTestUtil.h"

namespace {

// The position a FEN text puts an engine in, field by field.
void ExpectSamePosition(const ChessMng& a, const ChessMng& b) {
    EXPECT_EQ(a.Board, b.Board);
    EXPECT_EQ(a.Kings, b.Kings);
    EXPECT_EQ(a.Turn, b.Turn);
    EXPECT_EQ(a.wKingsideCastle, b.wKingsideCastle);
    EXPECT_EQ(a.wQueensideCastle, b.wQueensideCastle);
    EXPECT_EQ(a.bKingsideCastle, b.bKingsideCastle);
    EXPECT_EQ(a.bQueensideCastle, b.bQueensideCastle);
    EXPECT_EQ(a.EnPassant, b.EnPassant);
    EXPECT_EQ(a.HalfRound, b.HalfRound);
    EXPECT_EQ(a.Round, b.Round);
    EXPECT_EQ(a.CurrentHash, b.CurrentHash);
}

// "Copy FEN" then a custom game from that text: the same position to play on.
TEST(FenRoundTrip, WrittenPositionLoadsBackTheSame) {
    using notation_test::Coords;
    std::vector<std::string> fens = {
        ChessMng::DefaultPos,
        "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 7 42",
        "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 9",
        "7k/1P5p/8/8/3p4/8/4P3/R3K2R w KQ - 0 1",
    };
    // Positions reached in play: a double step that can be taken en passant,
    // rights lost by moving a rook, a promotion on the board.
    fens.push_back(GameReplay(notation_test::kSharpStart, Coords("e2e4")).FinalFen());
    fens.push_back(GameReplay(ChessMng::DefaultPos, Coords("h2h4 a7a5 h1h3 a8a6")).FinalFen());
    fens.push_back(GameReplay(notation_test::kSharpStart, Coords("e2e4 d4e3 e1g1 e3e2 b7b8q")).FinalFen());

    for (const std::string& fen : fens) {
        SCOPED_TRACE(fen);
        ChessMng a;
        ASSERT_TRUE(a.GameStart(fen));
        const std::string text = a.GenerateFEN();
        std::string reason;
        EXPECT_TRUE(ChessMng::CheckFenValid(text, &reason)) << reason;
        ChessMng b;
        ASSERT_TRUE(b.GameStart(text));
        ExpectSamePosition(a, b);
        EXPECT_EQ(b.GenerateFEN(), text);
        // The same moves to choose from, en passant included.
        EXPECT_EQ(a.GetMove(true, -1).ToVector(), b.GetMove(true, -1).ToVector());
    }
}

}  // namespace
