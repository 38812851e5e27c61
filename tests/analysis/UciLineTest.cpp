/*
 * Checks the reading of single lines from a UCI engine. ParseInfo takes depth, score, nodes and
 * the line of moves from an info line, and ParseBestMove takes the move from a bestmove line; both
 * give no value for a line they cannot use. LooksLikeCoordinateMove judges the form of a move
 * only, without a board.
 */
#include <gtest/gtest.h>

#include "analysis/UciLine.h"

using namespace analysis;

TEST(UciLine, InfoLines) {
    const auto full = ParseInfo(
        "info depth 12 seldepth 17 multipv 1 score cp -35 nodes 150213 nps 912000 hashfull 50 tbhits 0 time 160 "
        "pv g8f6 b1c3 f8b4");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->depth, 12);
    EXPECT_EQ(full->nodes, 150213);
    EXPECT_EQ(full->score, Score::Cp(-35));
    EXPECT_FALSE(full->bound);
    EXPECT_EQ(full->pv, (std::vector<std::string>{"g8f6", "b1c3", "f8b4"}));

    const auto mate = ParseInfo("info depth 3 score mate -2 upperbound pv e1e2 d8h4");
    ASSERT_TRUE(mate);
    EXPECT_EQ(mate->score, Score::Mate(-2));
    EXPECT_TRUE(mate->bound);

    // The line stops at the first word that is no move.
    const auto cut = ParseInfo("info score cp 5 multipv 2 pv e2e4 e7e5 junk g1f3");
    ASSERT_TRUE(cut);
    // The multipv word comes after the score here, so the fields are found by name and not by
    // place.
    EXPECT_EQ(cut->multipv, 2);
    EXPECT_EQ(cut->pv, (std::vector<std::string>{"e2e4", "e7e5"}));

    // An info line without a usable score is refused as a whole, and the first word must be
    // exactly info.
    const char* refused[] = {
        "info depth 5 currmove e2e4 currmovenumber 1",  // no score
        "info string score cp 100",                     // free text
        "info depth 5 score cp lots pv e2e4",           // not a number
        "info depth x score cp 1",
        "info score centipawns 20",
        "bestmove e2e4",
        "",
        "information score cp 3",
    };
    for (const char* line : refused) EXPECT_FALSE(ParseInfo(line)) << line;
}

TEST(UciLine, BestMoveLines) {
    EXPECT_EQ(ParseBestMove("bestmove e2e4 ponder e7e5"), "e2e4");
    EXPECT_EQ(ParseBestMove("bestmove e7e8q"), "e7e8q");
    // An engine with no move to give still yields a value, an empty string, which differs from the
    // missing value of a line that breaks off.
    EXPECT_EQ(ParseBestMove("bestmove (none)"), "");
    EXPECT_EQ(ParseBestMove("bestmove 0000"), "");
    EXPECT_FALSE(ParseBestMove("bestmove"));
    EXPECT_FALSE(ParseBestMove("info bestmove e2e4"));
    // The form is the caller's to check against the position.
    EXPECT_EQ(ParseBestMove("bestmove zz99"), "zz99");
    // Refused are a rank past 8, promotion to a king, a file past h, and a word that is too short.
    const std::pair<const char*, bool> moves[] = {{"e2e4", true},  {"a7a8n", true}, {"e2e9", false},
                                                  {"e2e4k", false}, {"i2i4", false}, {"e2", false}};
    for (const auto& [w, ok] : moves) EXPECT_EQ(LooksLikeCoordinateMove(w), ok) << w;
}
