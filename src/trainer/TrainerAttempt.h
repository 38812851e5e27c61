#pragma once
// One attempt at a puzzle, as the board plays it: the position after the
// moves made so far (its own rules engine, not the game's), the solver's
// moves judged against the line, the opponent's replies handed out one by
// one, the hint and the solution.
#include <memory>
#include <optional>
#include <string>

#include "rules/Move.h"
#include "trainer/TrainerPuzzle.h"

class ChessMng;

class TrainerAttempt {
public:
    enum class Answer {
        Right,     // the line's move; the opponent's reply (if any) comes next
        Solved,    // the line's last move: the puzzle is solved
        Wrong,     // a legal move that is not the line's: the attempt failed
        NotLegal,  // not a legal move here, or not the solver's turn: nothing changes
    };

    explicit TrainerAttempt(TrainerPuzzle puzzle);
    ~TrainerAttempt();
    TrainerAttempt(const TrainerAttempt&) = delete;
    TrainerAttempt& operator=(const TrainerAttempt&) = delete;

    const TrainerPuzzle& Puzzle() const { return puzzle_; }
    ChessMng& Position() { return *chess_; }
    // Moves of the line made so far.
    std::size_t Step() const { return step_; }
    bool Finished() const { return step_ >= puzzle_.moves.size(); }
    bool SolverToMove() const { return !Finished() && step_ % 2 == 0; }
    // Failed by a wrong move or by taking a hint: it counts as failed even if
    // the line is then played to its end.
    bool Failed() const { return failed_; }
    bool Hinted() const { return hinted_; }

    // The solver plays move (coordinate notation). The last solver move
    // may be any move that gives mate when the line's move does. A wrong
    // move is made on the board (so it can be shown) and then taken back by
    // TakeBackWrong().
    Answer Play(const std::string& move);
    // The position holds a wrong move to take back.
    bool HoldsWrongMove() const { return wrongMade_; }
    void TakeBackWrong();
    // The opponent's reply to play now, if the line has one waiting.
    bool ReplyPending() const { return !Finished() && step_ % 2 == 1 && !wrongMade_; }
    // Plays the line's next move (a reply, or during the solution a solver
    // move) and answers it; nothing when the line is over.
    std::optional<Move> PlayNext();
    // The square of the piece the solver moves next ("e2"), or empty;
    // taking it marks the attempt failed.
    std::string Hint();
    // Back to the start of the line (a retry). The failed mark stays.
    void Restart();
    // The line's move at the step as the rules engine's move, in the current position.
    std::optional<Move> LineMove();

private:
    TrainerPuzzle puzzle_;
    std::unique_ptr<ChessMng> chess_;
    std::size_t step_ = 0;
    bool failed_ = false;
    bool hinted_ = false;
    bool wrongMade_ = false;
};
