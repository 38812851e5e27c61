#pragma once
// How a finished game's moves are judged from an engine's scores: the
// winning chances a score gives, the marks a drop in them earns, and the
// accuracy of a side. Pure arithmetic, no engine.
#include <optional>
#include <string>
#include <vector>

namespace analysis {

// An engine's score from the side to move's point of view: centipawns, or
// mate in `value` moves (negative: the side to move is mated; 0: the side to
// move stands mated now).
struct Score {
    bool mate = false;
    int value = 0;

    static Score Cp(int cp) { return {false, cp}; }
    static Score Mate(int moves) { return {true, moves}; }
    // The same position seen by the other side.
    Score Negated() const { return {mate, -value}; }
    bool operator==(const Score&) const = default;
};

// -1 (lost) .. +1 (won) for the side the score belongs to:
// 2 / (1 + exp(-0.00368208 * cp)) - 1; a mate counts as +1 or -1.
double WinningChances(Score score);

enum class MoveMark { None, Inaccuracy, Mistake, Blunder };

// The mark of a drop in winning chances (0..2): 0.1 an inaccuracy, 0.2 a
// mistake, 0.3 a blunder.
MoveMark MarkForDrop(double drop);
// "?!", "?", "??" and "".
const char* MarkText(MoveMark mark);

// The accuracy of one move, 0..100, from the drop in win percent (0..100):
// 103.1668 * exp(-0.04354 * drop) - 3.1669, clamped.
double MoveAccuracy(double winPercentDrop);

// One move judged: the mover's winning chances before it (the score of the
// position it was played in) and after it (the score of the next position,
// from the mover's side).
struct MoveJudgement {
    double before = 0;
    double after = 0;
    double drop = 0;       // before - after, never below 0
    double accuracy = 100;
    MoveMark mark = MoveMark::None;
};
// playedBest: the move is the one the engine found best, which is never
// marked (a shallow look may score the position after it a little lower).
MoveJudgement JudgeMove(Score before, Score afterFromNextMover, bool playedBest);

struct SideSummary {
    int moves = 0;
    double accuracy = 0;  // the mean of the moves' accuracies (100 with no move)
    int inaccuracies = 0;
    int mistakes = 0;
    int blunders = 0;
};

// A position's score as White's share for the graph and the bar: -1 .. +1
// from White's side.
double WhiteChances(Score score, bool whiteToMove);

// The score as players read it, from White's side: "+0.8", "-1.5", "0.0",
// "M3" (White mates in 3), "-M2" (Black mates in 2), "#" once mated.
std::string ScoreText(Score score, bool whiteToMove);

}  // namespace analysis
