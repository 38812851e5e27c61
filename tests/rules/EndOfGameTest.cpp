// Checkmate, stalemate, insufficient material, repetition and the fifty-move rule.
#include <gtest/gtest.h>

#include "RulesTestUtil.h"

using rules_test::Started;

namespace {
// Each string is looked up in the position left by the moves before it, so the list must be in
// playing order. A failed ASSERT leaves only this helper, and the calling test still goes on to
// its own checks.
void Play(ChessMng& e, std::initializer_list<const char*> moves) {
    for (const char* m : moves) {
        const auto move = e.MoveFromCoordinate(m);
        ASSERT_TRUE(move.has_value()) << m;
        ASSERT_TRUE(e.ExecuteMove(*move, true)) << m;
    }
}
}  // namespace

TEST(EndOfGame, FoolsMateAndStalemate) {
    ChessMng e = Started(ChessMng::DefaultPos);
    Play(e, {"f2f3", "e7e5", "g2g4"});
    EXPECT_FALSE(e.CheckMate());
    Play(e, {"d8h4"});
    EXPECT_TRUE(e.CheckMate());
    EXPECT_FALSE(e.CheckStaleMate());
    EXPECT_TRUE(e.GameOver());
    EXPECT_EQ(e.History.size(), 4u);  // the tests leave the position as it was

    // The queen on b6 covers a7, b7 and b8 but not a8, so Black is not in check and has no move.
    ChessMng s = Started("k7/8/1Q6/8/8/8/8/4K3 b - - 0 1");
    EXPECT_TRUE(s.CheckStaleMate());
    EXPECT_FALSE(s.CheckMate());
    EXPECT_TRUE(s.GameOver());
    EXPECT_FALSE(Started(ChessMng::DefaultPos).GameOver());
}

TEST(EndOfGame, InsufficientMaterial) {
    struct Case {
        const char* fen;
        bool drawn;
    };
    // A lone minor piece draws. Two knights, or a knight against a knight or bishop, do not. With
    // bishops alone it is a draw unless one side has them on both colours.
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", false},
        {"4kn2/8/8/8/8/8/8/4KN2 w - - 0 1", false},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false},
        {"4kn2/8/8/8/8/8/8/4KB2 w - - 0 1", false},
        {"4k3/8/8/8/8/8/8/4K2Q w - - 0 1", false},
        // f1 is light, c8 light, f8 dark.
        {"2b1k3/8/8/8/8/8/8/4KB2 w - - 0 1", true},
        {"4kb2/8/8/8/8/8/8/4KB2 w - - 0 1", true},
        // c1 dark + f1 light for white: both colours.
        {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", false},
        // f1 and d3 both light.
        {"4k3/8/8/8/8/3B4/8/4KB2 w - - 0 1", true},
        // Each side on one colour, the sides on different colours.
        {"4kb2/2b5/8/8/8/8/8/4KB2 w - - 0 1", true},
        {"4kbb1/8/8/8/8/8/8/4K3 w - - 0 1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Started(c.fen).InsufficientMaterial(), c.drawn) << c.fen;
}

TEST(EndOfGame, ThreefoldRepetitionAndTakeBack) {
    ChessMng e = Started(ChessMng::DefaultPos);
    // Taken before any move, as the key under which the start position is counted.
    const std::int64_t start = e.CurrentHash;
    Play(e, {"g1f3", "g8f6", "f3g1", "f6g8"});
    // Loading counts the position once and the four knight moves bring it back, so the count is 2.
    // Knight moves touch neither castling rights nor an en passant square, so the hash can come
    // out equal.
    EXPECT_EQ(e.historyHash.Count(start), 2);
    EXPECT_FALSE(e.ThreefoldRepeat());
    Play(e, {"g1f3", "g8f6", "f3g1", "f6g8"});
    EXPECT_EQ(e.historyHash.Count(start), 3);
    EXPECT_TRUE(e.ThreefoldRepeat());
    EXPECT_TRUE(e.GameOver());
    // Taking back the last move must also take its position out of the table, or the game would
    // stay drawn.
    e.UndoMove();
    EXPECT_FALSE(e.ThreefoldRepeat());
    EXPECT_EQ(e.historyHash.Count(start), 2);
}

TEST(EndOfGame, FiftyMoveRule) {
    // The rook keeps material sufficient, so the half-move counter alone decides: 99 plays on, 100
    // ends the game.
    EXPECT_FALSE(Started("4k3/8/8/8/8/8/8/4KR2 w - - 99 80").GameOver());
    EXPECT_TRUE(Started("4k3/8/8/8/8/8/8/4KR2 w - - 100 80").GameOver());
    ChessMng e = Started("4k3/8/8/8/8/8/8/4KR2 w - - 99 80");
    Play(e, {"f1f2"});
    EXPECT_EQ(e.HalfRound, 100);
    EXPECT_TRUE(e.GameOver());
}
