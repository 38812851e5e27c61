#pragma once
// Looking back over a finished game: the game is kept as its start position
// and its moves, and the rules engine is set to the position after any one of
// them (its history is then the game up to that move, so the board view, its
// marks and the dump read it as they do in play). Nothing is counted and
// nothing is saved: the game is over. No scene node; the board view draws
// what it shows.
#include <string>
#include <vector>

#include "rules/Move.h"

class ChessMng;

class GameReview {
public:
    // On chess (the game's rules engine), which outlives the review.
    explicit GameReview(ChessMng& chess) : chess_(&chess) {}

    // Takes the game the engine holds (its start and its moves) and stands on
    // its final position. False, with an error line, when the engine's
    // history cannot be replayed.
    bool Begin();
    // The same for a game given as its start and moves (legal from there).
    bool Begin(const std::string& startFen, std::vector<Move> moves);
    // Puts the final position back on the engine and forgets the game.
    void End();
    bool Active() const { return active_; }

    // The moves shown (0 = the start position) and the moves of the game.
    int Ply() const { return ply_; }
    int Plies() const { return static_cast<int>(moves_.size()); }
    const std::vector<Move>& Moves() const { return moves_; }
    const std::string& StartFen() const { return startFen_; }

    // Sets the engine to the position after ply moves, clamped to the game;
    // answers the ply shown. Nothing while not active.
    int Show(int ply);

private:
    ChessMng& Chess() const { return *chess_; }

    ChessMng* chess_;
    bool active_ = false;
    int ply_ = 0;
    std::string startFen_;
    std::vector<Move> moves_;
};
