// The move texts of the log and reading them back.
#include <gtest/gtest.h>

#include "RulesTestUtil.h"

using rules_test::Started;

namespace {
// The text the log shows: written after the move is made.
std::string TextAfter(ChessMng& e, const std::string& coordinate) {
    const auto m = e.MoveFromCoordinate(coordinate);
    EXPECT_TRUE(m.has_value()) << coordinate;
    // The EXPECT above records a failure but goes on, so this return keeps the empty optional from
    // being read.
    if (!m) return "";
    // The move comes first because the marks + and # describe the position it leads to. The engine
    // stays in that position, so calls can be chained to play a game.
    e.ExecuteMove(*m, true);
    return e.MoveToSan(*m);
}
}  // namespace

// A text is the piece letter, P for pawns too, then both squares joined by - or x, then =Q or the
// like, then the mark. En passant gets an x although its target is empty. The two knight
// promotions differ by the king's square: from e8 a knight reaches g7 but not g8.
TEST(Notation, TextsOfMovesInTheirPosition) {
    struct Case {
        const char* fen;
        const char* move;
        const char* text;
    };
    const Case cases[] = {
        {ChessMng::DefaultPos, "e2e4", "Pe2-e4"},
        {ChessMng::DefaultPos, "g1f3", "Ng1-f3"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "Pe5xd6"},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8q", "Pb7xa8=Q+"},
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", "O-O-O"},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O"},
        {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", "O-O-O"},
        {"6k1/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", "Pe7-e8=N"},
        {"8/4P1k1/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", "Pe7-e8=N+"},
        {"6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra1-a8#"},
        {"7k/8/8/8/8/8/6N1/K7 w - - 0 1", "g2f4", "Ng2-f4"},
    };
    for (const Case& c : cases) {
        ChessMng e = Started(c.fen);
        EXPECT_EQ(TextAfter(e, c.move), c.text) << c.fen << " " << c.move;
    }
    // One engine plays all four moves, since the mate on h4 needs the pawn moves before it.
    ChessMng fool = Started(ChessMng::DefaultPos);
    TextAfter(fool, "f2f3");
    TextAfter(fool, "e7e5");
    TextAfter(fool, "g2g4");
    EXPECT_EQ(TextAfter(fool, "d8h4"), "Qd8-h4#");
    // A knight giving mate and a knight giving check.
    ChessMng smother = Started("6rk/6pp/8/6N1/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(TextAfter(smother, "g5f7"), "Ng5-f7#");
    ChessMng check = Started("7k/8/8/6N1/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(TextAfter(check, "g5f7"), "Ng5-f7+");
}

// Cleaning drops - = + # ! ? and keeps the x, so a capture must still be written as one.
TEST(Notation, CleanAndReadBack) {
    EXPECT_EQ(ChessMng::CleanSan("Pe7-e8=Q+"), "Pe7e8Q");
    EXPECT_EQ(ChessMng::CleanSan("O-O-O"), "OOO");
    EXPECT_EQ(ChessMng::CleanSan("Nf3x!?#e5"), "Nf3xe5");
    ChessMng e = Started(ChessMng::DefaultPos);
    // The three spellings clean to the same text; the + that does not fit the position is ignored.
    for (const char* text : {"Pe2-e4", "Pe2e4", "Pe2-e4+"}) {
        const auto m = e.MoveFromSan(text);
        ASSERT_TRUE(m.has_value()) << text;
        EXPECT_EQ(m->ToCoordinate(), "e2e4");
    }
    // The short form, a small piece letter and a move that cannot be played are not matched.
    for (const char* text : {"e4", "pe2-e4", "Pe2-e5", ""}) EXPECT_FALSE(e.MoveFromSan(text).has_value()) << text;
    ChessMng c = Started("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    ASSERT_TRUE(c.MoveFromSan("O-O").has_value());
    EXPECT_EQ(c.MoveFromSan("O-O")->ToCoordinate(), "e1g1");
    EXPECT_EQ(c.MoveFromSan("O-O-O")->ToCoordinate(), "e1c1");
}
