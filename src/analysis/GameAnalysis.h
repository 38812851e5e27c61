#pragma once
// The analysis of one game: the engine's word on every position (score, best
// move, line) and what follows from it for every move (the mark, the better
// move in standard notation) and for each side (accuracy, counts).
#include <string>
#include <vector>

#include "analysis/AnalysisModel.h"

namespace analysis {

// What the engine said about one position, from the side to move.
struct PositionEval {
    Score score;
    std::string bestMove;          // coordinate move; "" when none (the game is over there)
    std::vector<std::string> pv;   // the line from here, coordinate moves, each checked legal
};

struct MoveReport {
    MoveJudgement judgement;
    bool playedBest = false;
    std::string san;               // the move played
    std::string betterSan;         // the engine's move where the move is marked, else ""
    std::string betterFrom, betterTo;  // its squares ("g8", "f6")
    Score betterScore;             // the position's score before the move, from the mover
    std::string lineSan;           // the engine's line there, up to kLineMoves moves
};

struct GameAnalysis {
    static constexpr int kLineMoves = 6;

    std::string startFen;
    std::vector<std::string> moves;       // the game's moves, coordinate form
    int nodes = 0;                        // the engine's budget per position
    std::vector<PositionEval> positions;  // moves.size() + 1 when complete

    // Worked out by Judge from the above.
    std::vector<MoveReport> reports;      // one per move
    SideSummary white, black;

    bool Complete() const { return !moves.empty() && positions.size() == moves.size() + 1; }
    // Whether the start position is White to move (the first move is White's).
    bool WhiteStarts() const;
    bool WhiteToMoveAt(int ply) const { return WhiteStarts() == (ply % 2 == 0); }
    // The full-move number of move ply (0-based), from the start's counter.
    int MoveNumber(int ply) const;
    // Fills reports, white and black from positions (a complete analysis;
    // otherwise they are emptied). Moves and lines are written on an engine
    // of its own; a line's move that is not legal ends the line.
    void Judge();
    // For a marked move ply (0-based): format with {0} the better move, {1}
    // its score from White's side and {2} the line, e.g. "Better was {0}:
    // {1} — {2}" gives "Better was Nf6: +0.8 — Nf6 Nc3 Bb4". "" when the
    // move is not marked.
    std::string BetterText(int ply, const std::string& format) const;
};

}  // namespace analysis
