#pragma once
#include "rules/Move.h"

// A move with its ordering score for the search. Captures come first (by the
// value of the piece taken), then quiet promotions (by the piece the pawn
// becomes), then the other moves by their history score.
struct ValuedMove {
    Move move;
    int score = 0;

    ValuedMove() = default;
    ValuedMove(const Move& m, const int (&history)[128][128]) : move(m), score(Score(m, history)) {}

    // The ordering score of m with the history table history[from][to].
    static int Score(const Move& m, const int (&history)[128][128]);
};
