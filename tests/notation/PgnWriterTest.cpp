/*
 * Compares the PGN that the writer produces with exact text: tags, set-up lines, move numbers,
 * result and line wrapping. Moves go in either as bare coordinates or as the engine's own values,
 * directly or through a replay built beforehand. Expected texts are a fixture file for the known
 * game and literals for the rest, so a change in tag order or spacing shows up here.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "notation/PgnWriter.h"
#include "NotationTestUtil.h"
#include "../common/ReadFile.h"

namespace {

using notation_test::Coords;
using notation_test::Played;

using testfiles::ReadFile;

// Round is left unset; the custom start test shows that it is then written as a dash.
PgnWriter::Tags GameTags() {
    PgnWriter::Tags t;
    t.Event = "Casual game";
    t.Site = "Phone";
    t.Date = PgnWriter::Date(2026, 12, 22);
    t.White = "Player";
    t.Black = "Computer";
    return t;
}

TEST(PgnWriter, KnownGameMatchesTheFixture) {
    const std::string expected = ReadFile(CHESS_SOURCE_DIR "/tests/notation/fixtures/known_game.pgn");
    // Stops here when the fixture has no text, before the comparison prints a whole game as the
    // difference.
    ASSERT_FALSE(expected.empty());
    const auto moves = Played(ChessMng::DefaultPos, notation_test::kKnownGame);
    EXPECT_EQ(PgnWriter::Write(ChessMng::DefaultPos, moves, GameTags()), expected);
}

TEST(PgnWriter, CustomStartCarriesSetUpAndFen) {
    // Black to move: the first move is numbered with the start's own move number.
    const std::string start = "4k3/8/8/8/3pP3/8/5K2/8 b - e3 0 31";
    // Kxe3 leaves bare kings, which gives the drawn result, yet Kd7 is still written: a drawn
    // position does not end the move list. The 31 comes from the FEN, and White's reply moves on
    // to 32.
    EXPECT_EQ(PgnWriter::Write(start, Coords("d4e3 f2e3 e8d7"), GameTags()),
              "[Event \"Casual game\"]\n"
              "[Site \"Phone\"]\n"
              "[Date \"2026.12.22\"]\n"
              "[Round \"-\"]\n"
              "[White \"Player\"]\n"
              "[Black \"Computer\"]\n"
              "[Result \"1/2-1/2\"]\n"
              "[SetUp \"1\"]\n"
              "[FEN \"4k3/8/8/8/3pP3/8/5K2/8 b - e3 0 31\"]\n"
              "\n"
              "31... dxe3+ 32. Kxe3 Kd7 1/2-1/2\n");

    // The opening position at another move number is a custom start too.
    const std::string late = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 5";
    // Only the move number differs from the default position here, and that is enough for the FEN
    // tag.
    EXPECT_NE(PgnWriter::Write(late, {}, {}).find("[FEN \"" + late + "\"]"), std::string::npos);
    EXPECT_EQ(PgnWriter::Write(ChessMng::DefaultPos, {}, {}).find("SetUp"), std::string::npos);
}

TEST(PgnWriter, ResultToken) {
    using R = PgnWriter::Result;
    const GameReplay whiteMates(ChessMng::DefaultPos, Played(ChessMng::DefaultPos, notation_test::kKnownGame));
    const GameReplay blackMates(ChessMng::DefaultPos, Coords("f2f3 e7e5 g2g4 d8h4"));
    const GameReplay stalemate("k7/8/1Q6/8/8/8/8/4K3 w - - 0 1", Coords("e1d2"));
    const GameReplay going(ChessMng::DefaultPos, Coords("e2e4"));
    // The same stalemate as above followed by an illegal king move, so that only the incomplete
    // replay separates the two results.
    const GameReplay broken("k7/8/1Q6/8/8/8/8/4K3 w - - 0 1", Coords("e1d2 a8a7"));
    EXPECT_STREQ(PgnWriter::ResultToken(whiteMates, R::FromPosition), "1-0");
    EXPECT_STREQ(PgnWriter::ResultToken(blackMates, R::FromPosition), "0-1");
    EXPECT_STREQ(PgnWriter::ResultToken(stalemate, R::FromPosition), "1/2-1/2");
    EXPECT_STREQ(PgnWriter::ResultToken(going, R::FromPosition), "*");
    // The game stopped at a bad move: the position reached says nothing.
    EXPECT_STREQ(PgnWriter::ResultToken(broken, R::FromPosition), "*");
    // The caller's word wins (a lost clock, a resignation).
    EXPECT_STREQ(PgnWriter::ResultToken(going, R::WhiteWins), "1-0");
    EXPECT_STREQ(PgnWriter::ResultToken(going, R::BlackWins), "0-1");
    EXPECT_STREQ(PgnWriter::ResultToken(going, R::Draw), "1/2-1/2");
    // The caller's choice also overrides a mate on the board.
    EXPECT_STREQ(PgnWriter::ResultToken(whiteMates, R::Unfinished), "*");
    const std::string text = PgnWriter::Write(going, {}, R::BlackWins);
    EXPECT_NE(text.find("[Result \"0-1\"]\n"), std::string::npos);
    // The last 10 characters are the whole move section, line end included. The result stands both
    // there and in the tag, and the two must agree.
    EXPECT_EQ(text.substr(text.size() - 10), "1. e4 0-1\n");
}

TEST(PgnWriter, TagValuesCannotBreakTheTagLine) {
    PgnWriter::Tags t;
    t.White = "Ann \"the rook\" \\ Lee";
    t.Black = "line\nbreak\t";
    t.Event = "对局";  // UTF-8 passes through
    const std::string text = PgnWriter::Write(ChessMng::DefaultPos, {}, t);
    // In the file each quote and each backslash has one backslash before it; the literal doubles
    // them once more for C++.
    EXPECT_NE(text.find("[White \"Ann \\\"the rook\\\" \\\\ Lee\"]\n"), std::string::npos);
    // The line break and the tab each become one blank, which keeps the tag on a single line.
    EXPECT_NE(text.find("[Black \"line break \"]\n"), std::string::npos);
    EXPECT_NE(text.find("[Event \"对局\"]\n"), std::string::npos);
}

TEST(PgnWriter, LongGameWrapsWithoutLosingATokenOrSplittingANumber) {
    std::string shuffle;
    // 60 rounds of 4 plies give 240 plies, or 120 numbered moves. The position repeats far more
    // than three times, and the replay must still run to the end.
    for (int i = 0; i < 60; ++i) shuffle += "g1f3 g8f6 f3g1 f6g8 ";
    const GameReplay g(ChessMng::DefaultPos, Coords(shuffle));
    ASSERT_TRUE(g.Complete());
    const std::string text = PgnWriter::Write(g, {}, PgnWriter::Result::Draw);
    // The first empty line ends the tags; the 2 skips its two line ends.
    const std::string moves = text.substr(text.find("\n\n") + 2);

    std::istringstream lines(moves);
    std::string line, joined;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_LE(line.size(), PgnWriter::LineWidth) << line;
        EXPECT_NE(line.back(), '.') << line;  // a number stays with its move
        EXPECT_NE(line.front(), ' ');
        // Putting a blank back at each line break undoes the wrapping, so a lost or doubled token
        // shows in the final comparison.
        joined += (joined.empty() ? "" : " ") + line;
    }
    // Makes sure that wrapping really took place, as one long line would pass the joining check.
    EXPECT_GT(count, 10);
    std::string expected;
    for (std::size_t ply = 0; ply < g.San().size(); ++ply) {
        // Even plies are White's: ply 2 gives the number 2.
        if (ply % 2 == 0) expected += std::to_string(ply / 2 + 1) + ". ";
        expected += g.San()[ply] + " ";
    }
    EXPECT_EQ(joined, expected + "1/2-1/2");
}

TEST(PgnWriter, Date) {
    EXPECT_EQ(PgnWriter::Date(2026, 1, 5), "2026.01.05");
    EXPECT_EQ(PgnWriter::Date(987, 12, 31), "0987.12.31");
    EXPECT_EQ(PgnWriter::Date(2026, 13, 0), "2026.??.??");
    EXPECT_EQ(PgnWriter::Date(0, 2, 3), "????.02.03");
    // A moment gives a date of the same form.
    const std::string now = PgnWriter::Date(std::chrono::system_clock::now());
    ASSERT_EQ(now.size(), 10u);
    EXPECT_EQ(now[4], '.');
    EXPECT_EQ(now[7], '.');
    EXPECT_EQ(now.find('?'), std::string::npos);
}

}  // namespace
