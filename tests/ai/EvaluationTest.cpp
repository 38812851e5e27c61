/*
 * Pins the computer player's static evaluation to exact numbers. A position is loaded into the
 * rules engine by FEN or by playing a move, and the player, built on that same engine, scores
 * whatever stands on its board. The expected scores are material plus a square bonus, seen from
 * the side to move. Other cases check single pieces, raw table entries and the exception for
 * unknown letters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "ai/ChessAIMng.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"

namespace {

struct Eval : ::testing::Test {
    // Declared before the player, which reads this engine's board, so it is built first and
    // destroyed last.
    std::unique_ptr<ChessMng> engine = std::make_unique<ChessMng>();
    std::unique_ptr<GameData> data = std::make_unique<GameData>();
    std::unique_ptr<ChessAIMng> ai = std::make_unique<ChessAIMng>(*engine);

    double ScoreOf(const char* fen) {
        engine->GameStart(fen);
        return ai->EvaluateBoard();
    }
    // A failed ASSERT leaves only this helper; the calling test carries on.
    void Play(const char* coordinate) {
        auto m = engine->MoveFromCoordinate(coordinate);
        ASSERT_TRUE(m.has_value()) << coordinate;
        ASSERT_TRUE(engine->ExecuteMove(*m, true));
    }
};

TEST_F(Eval, ScoresOfKnownPositions) {
    struct Case {
        const char* fen;
        double score;
        int truncated;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0},
        {"4k3/1Q6/8/8/8/8/8/4K3 w - - 0 1", 90, 90},  // the queen on b7 gives no check
        {"4k3/8/8/8/7Q/8/8/4K3 w - - 0 1", 89.5, 89},
        {"4k3/8/8/8/7Q/8/8/4K3 b - - 0 1", -89.5, -89},
    };
    // EvaluateBoardInt() scores the position ScoreOf() has just loaded, so the order matters. It
    // cuts towards zero: -89.5 gives -89, not -90.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ScoreOf(c.fen), c.score) << c.fen;
        EXPECT_EQ(ai->EvaluateBoardInt(), c.truncated) << c.fen;
    }
}

TEST_F(Eval, FirstMovesFromTheStart) {
    engine->GameStart(ChessMng::DefaultPos);
    Play("e2e4");
    // Black is to move after e2e4, so White's gain of 4 shows as -4.
    EXPECT_DOUBLE_EQ(ai->EvaluateBoard(), -4);
    engine->GameStart(ChessMng::DefaultPos);
    Play("g1f3");
    EXPECT_DOUBLE_EQ(ai->EvaluateBoard(), -5);
}

// White reads row 7 - index / 16, Black row index / 16, both with file index % 16. White's d2 (19)
// and Black's d7 (99) thus share row 6, file 3: 10 - 2 = 8.
TEST_F(Eval, PieceValuesReadTheTablesByColour) {
    // Board indices: a2 = 16, d2 = 19, a7 = 96, d7 = 99, h4 = 55, a4 = 48.
    EXPECT_DOUBLE_EQ(ai->GetPieceValue(Piece(true, 'p'), 19), 8);    // row 6, file d: -2
    EXPECT_DOUBLE_EQ(ai->GetPieceValue(Piece(false, 'p'), 99), 8);   // same entry for black on d7
    EXPECT_DOUBLE_EQ(ai->GetPieceValue(Piece(false, 'p'), 96), 10.5);
    EXPECT_DOUBLE_EQ(ai->GetPieceValue(Piece(true, 'q'), 55), 89.5);
    // The same row as h4 but without its -0.5, so a swapped file would show.
    EXPECT_DOUBLE_EQ(ai->GetPieceValue(Piece(true, 'q'), 48), 90);
    // A black queen on h5 (index 71) reads row 4 as well: no left-right mirror.
    EXPECT_DOUBLE_EQ(ai->GetPieceValue(Piece(false, 'q'), 71), 89.5);
    EXPECT_DOUBLE_EQ(ai->GetPieceValue(Piece(true, 'k'), 6), 903);  // g1
    EXPECT_DOUBLE_EQ(ai->GetPieceValue(Piece(false, 'k'), 118), 903);  // g8
    EXPECT_DOUBLE_EQ(ai->GetPieceValue(Piece(true, 'n'), 0), 25);
    EXPECT_DOUBLE_EQ(ai->GetPieceValue(Piece(true, 'r'), 99), 51);  // white rook on d7: row 1
    EXPECT_DOUBLE_EQ(ai->GetPieceValue(Piece(true, 'b'), 82), 30.5);  // c6: row 2, file c

    const int base[] = {ChessAIMng::GetPieceValue('p'), ChessAIMng::GetPieceValue('n'),
                        ChessAIMng::GetPieceValue('b'), ChessAIMng::GetPieceValue('r'),
                        ChessAIMng::GetPieceValue('q'), ChessAIMng::GetPieceValue('k')};
    const int expected[] = {10, 30, 30, 50, 90, 900};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(base[i], expected[i]);
}

TEST_F(Eval, UnknownLettersAreRefused) {
    EXPECT_THROW(ChessAIMng::GetPieceValue('x'), std::out_of_range);
    EXPECT_THROW(ChessAIMng::GetPieceValue('P'), std::out_of_range);
    EXPECT_THROW(ai->GetPieceValue(Piece(true, 'z'), 0), std::out_of_range);
    engine->GameStart("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    // Written straight to e2 (16 + 4), since the letter has to reach the evaluation itself.
    engine->Board[20] = Piece(true, 'x');  // a damaged position
    EXPECT_THROW(ai->EvaluateBoard(), std::out_of_range);
}

TEST_F(Eval, TablesHoldTheirValues) {
    EXPECT_DOUBLE_EQ(ai->_pawnEvalWhite[1][0], 5);
    EXPECT_DOUBLE_EQ(ai->_knightEval[3][3], 2);
    EXPECT_DOUBLE_EQ(ai->_bishopEvalWhite[5][1], 1);
    EXPECT_DOUBLE_EQ(ai->_rookEvalWhite[7][3], 0.5);
    // Row 4, file 7 is the entry behind the 89.5 of White's queen on h4.
    EXPECT_DOUBLE_EQ(ai->_queenEval[4][7], -0.5);
    EXPECT_DOUBLE_EQ(ai->_queenEval[4][0], 0);
    EXPECT_DOUBLE_EQ(ai->_kingEvalWhite[7][1], 3);
}

}  // namespace
