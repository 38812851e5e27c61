/*
 * Checks the arithmetic that turns engine scores into winning chances, marks, accuracy and text.
 * Scores are given from the side to move, and chances run from -1 for a sure loss to 1 for a sure
 * win. The drop in chances picks a mark, and a drop in win percent gives an accuracy. The tables
 * pin these steps one by one, then together through JudgeMove.
 */
#include <gtest/gtest.h>

#include "analysis/AnalysisModel.h"

using namespace analysis;

// The curve is symmetric about 0, and a mate counts as certain whatever its distance. Mate(0) is
// -1 because the side to move is the one already mated.
TEST(AnalysisModel, WinningChancesOfScores) {
    struct Case {
        Score score;
        double chances;
    };
    const Case cases[] = {
        {Score::Cp(0), 0.0},          {Score::Cp(100), 0.18205},   {Score::Cp(-100), -0.18205},
        {Score::Cp(300), 0.50225},    {Score::Cp(1000), 0.95089},  {Score::Mate(3), 1.0},
        {Score::Mate(-1), -1.0},      {Score::Mate(0), -1.0},      {Score::Cp(-30000), -1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WinningChances(c.score), c.chances, 1e-4) << (c.score.mate ? "mate " : "cp ") << c.score.value;
}

TEST(AnalysisModel, MarksAtTheThresholds) {
    // Each limit belongs to the harsher mark: 0.099 is still None while 0.1 is an Inaccuracy. The
    // last row is the largest drop there can be, from chances of 1 to chances of -1.
    const std::pair<double, MoveMark> cases[] = {
        {0.0, MoveMark::None},         {0.099, MoveMark::None},       {0.1, MoveMark::Inaccuracy},
        {0.199, MoveMark::Inaccuracy}, {0.2, MoveMark::Mistake},      {0.2999, MoveMark::Mistake},
        {0.3, MoveMark::Blunder},      {2.0, MoveMark::Blunder},
    };
    for (const auto& [drop, mark] : cases) EXPECT_EQ(MarkForDrop(drop), mark) << drop;
    EXPECT_STREQ(MarkText(MoveMark::Inaccuracy), "?!");
    EXPECT_STREQ(MarkText(MoveMark::Mistake), "?");
    EXPECT_STREQ(MarkText(MoveMark::Blunder), "??");
    EXPECT_STREQ(MarkText(MoveMark::None), "");
}

TEST(AnalysisModel, AccuracyFromTheDropInWinPercent) {
    // The drop is on a scale of 0 to 100 here, not in chances. The -3 row stands for a move that
    // gained, which must score the same as no drop at all.
    const std::pair<double, double> cases[] = {
        {0, 99.9999}, {5, 79.8170}, {10, 63.5826}, {20, 40.0204}, {50, 8.5303}, {100, 0.0}, {-3, 99.9999},
    };
    for (const auto& [drop, accuracy] : cases) EXPECT_NEAR(MoveAccuracy(drop), accuracy, 1e-3) << drop;
}

TEST(AnalysisModel, JudgingMoves) {
    struct Case {
        const char* name;
        Score before, after;  // after: the next position, from the opponent's side
        bool best;
        MoveMark mark;
    };
    // Because after is the opponent's view, the drop is the sum of both chances. A mate in one
    // missed for +10 costs 1.0 - 0.95089 = 0.049 and stays unmarked; a piece away costs 0 +
    // 0.50225 and is a Blunder. The engine's own move has those same scores, but the best flag
    // clears the mark.
    const Case cases[] = {
        {"keeps the balance", Score::Cp(20), Score::Cp(-10), false, MoveMark::None},
        {"two thirds of a pawn away", Score::Cp(0), Score::Cp(60), false, MoveMark::Inaccuracy},
        {"a pawn and a half away", Score::Cp(50), Score::Cp(100), false, MoveMark::Mistake},
        {"a piece away", Score::Cp(0), Score::Cp(300), false, MoveMark::Blunder},
        {"a mate in one missed for +5.5", Score::Mate(1), Score::Cp(-550), false, MoveMark::Mistake},
        {"a mate in one missed for +4", Score::Mate(1), Score::Cp(-400), false, MoveMark::Blunder},
        {"a mate in one missed for +10", Score::Mate(1), Score::Cp(-1000), false, MoveMark::None},
        {"walks into mate", Score::Cp(0), Score::Mate(2), false, MoveMark::Blunder},
        {"still winning after a slip", Score::Cp(900), Score::Cp(-700), false, MoveMark::None},
        {"the engine's own move", Score::Cp(0), Score::Cp(300), true, MoveMark::None},
        {"gives mate", Score::Mate(1), Score::Mate(0), false, MoveMark::None},
    };
    for (const Case& c : cases) {
        const MoveJudgement j = JudgeMove(c.before, c.after, c.best);
        EXPECT_EQ(j.mark, c.mark) << c.name << " (drop " << j.drop << ")";
        EXPECT_GE(j.drop, 0) << c.name;
        EXPECT_GE(j.accuracy, 0) << c.name;
        EXPECT_LE(j.accuracy, 100) << c.name;
    }
    // A move that wins gains: no drop, full accuracy.
    const MoveJudgement gain = JudgeMove(Score::Cp(0), Score::Cp(-200), false);
    // The raw difference is negative here, so this holds only if gains are cut off at zero.
    EXPECT_EQ(gain.drop, 0);
    EXPECT_NEAR(gain.accuracy, 100, 1e-3);
}

TEST(AnalysisModel, ScoresAsPlayersReadThem) {
    struct Case {
        Score score;
        bool whiteToMove;
        const char* text;
    };
    // The text is from White's side, so the sign turns when Black is to move: Mate(-2) with Black
    // to move reads M2. A score that rounds to zero carries no sign, and a mate on the board has
    // no side.
    const Case cases[] = {
        {Score::Cp(80), true, "+0.8"},    {Score::Cp(80), false, "-0.8"},   {Score::Cp(-153), true, "-1.5"},
        {Score::Cp(3), true, "0.0"},      {Score::Mate(3), true, "M3"},     {Score::Mate(3), false, "-M3"},
        {Score::Mate(-2), false, "M2"},   {Score::Mate(0), true, "#"},
    };
    for (const Case& c : cases) EXPECT_EQ(ScoreText(c.score, c.whiteToMove), c.text) << c.text;
    EXPECT_NEAR(WhiteChances(Score::Cp(100), false), -0.18205, 1e-4);
    // Mate(0) means the side to move has lost, so it is -1 for White to move and 1 for Black.
    EXPECT_EQ(WhiteChances(Score::Mate(0), true), -1.0);
    EXPECT_EQ(WhiteChances(Score::Mate(0), false), 1.0);
}
