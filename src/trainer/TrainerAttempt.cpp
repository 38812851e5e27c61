/*
 * Plays one puzzle line on a ChessMng board, with step_ pointing at the next move of the line.
 * Right answers and PlayNext advance step_; a wrong move stays on the board and blocks Play,
 * PlayNext and Hint until TakeBackWrong or Restart.
 */
#include "trainer/TrainerAttempt.h"

#include "rules/ChessMng.h"
#include "rules/Helper.h"

TrainerAttempt::TrainerAttempt(TrainerPuzzle puzzle) : puzzle_(std::move(puzzle)), chess_(std::make_unique<ChessMng>()) {
    Restart();
}

TrainerAttempt::~TrainerAttempt() = default;

void TrainerAttempt::Restart() {
    (void)chess_->GameStart(puzzle_.fen);
    step_ = 0;
    wrongMade_ = false;
}

std::optional<Move> TrainerAttempt::LineMove() {
    if (Finished()) return std::nullopt;
    return chess_->MoveFromCoordinate(puzzle_.moves[step_]);
}

TrainerAttempt::Answer TrainerAttempt::Play(const std::string& text) {
    if (!SolverToMove() || wrongMade_) return Answer::NotLegal;
    const std::optional<Move> move = chess_->MoveFromCoordinate(text);
    if (!move) return Answer::NotLegal;
    const std::optional<Move> expected = LineMove();
    const bool last = step_ + 1 == puzzle_.moves.size();
    bool right = expected && *move == *expected;
    // Both moves are tried on the board and undone, so the position is unchanged when the answer
    // is finally played. The alternative counts only if the line's own last move mates too.
    if (!right && last && expected) {
        // Another mate ends the line as well as the line's own one.
        (void)chess_->ExecuteMove(*expected, true);
        const bool lineMates = chess_->CheckMate();
        (void)chess_->UndoMove();
        if (lineMates) {
            (void)chess_->ExecuteMove(*move, true);
            right = chess_->CheckMate();
            (void)chess_->UndoMove();
        }
    }
    (void)chess_->ExecuteMove(*move, true);
    // step_ stays where it is, so after TakeBackWrong the same move is asked again, while failed_
    // remains set.
    if (!right) {
        failed_ = true;
        wrongMade_ = true;
        return Answer::Wrong;
    }
    ++step_;
    return Finished() ? Answer::Solved : Answer::Right;
}

void TrainerAttempt::TakeBackWrong() {
    if (!wrongMade_) return;
    (void)chess_->UndoMove();
    wrongMade_ = false;
}

std::optional<Move> TrainerAttempt::PlayNext() {
    if (wrongMade_) return std::nullopt;
    const std::optional<Move> move = LineMove();
    if (!move) return std::nullopt;
    (void)chess_->ExecuteMove(*move, true);
    ++step_;
    return move;
}

std::string TrainerAttempt::Hint() {
    if (!SolverToMove() || wrongMade_) return "";
    failed_ = true;
    hinted_ = true;
    // Gives only the first two characters: for 'e2e4' the hint is 'e2'.
    return puzzle_.moves[step_].substr(0, 2);
}
