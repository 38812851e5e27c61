/*
 * Turns engine scores into winning chances, the fall in them over a move into a mark and an
 * accuracy, and a score into the text players read. JudgeMove ties the steps together; the other
 * functions can be called alone, as nothing is kept between calls.
 */
#include "analysis/AnalysisModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace analysis {

double WinningChances(Score score) {
    if (score.mate) return score.value > 0 ? 1.0 : -1.0;  // mate 0: mated now
    // An equal score gives 0, and 100 centipawns give 2 / (1 + 0.692) - 1, about 0.18.
    return 2.0 / (1.0 + std::exp(-0.00368208 * score.value)) - 1.0;
}

MoveMark MarkForDrop(double drop) {
    // A little below each threshold still counts, so that a drop computed as
    // 0.29999999 from exact scores is the blunder it is.
    constexpr double eps = 1e-9;
    if (drop >= 0.3 - eps) return MoveMark::Blunder;
    if (drop >= 0.2 - eps) return MoveMark::Mistake;
    if (drop >= 0.1 - eps) return MoveMark::Inaccuracy;
    return MoveMark::None;
}

const char* MarkText(MoveMark mark) {
    switch (mark) {
        case MoveMark::Inaccuracy: return "?!";
        case MoveMark::Mistake: return "?";
        case MoveMark::Blunder: return "??";
        case MoveMark::None: break;
    }
    return "";
}

double MoveAccuracy(double winPercentDrop) {
    const double a = 103.1668 * std::exp(-0.04354 * std::max(0.0, winPercentDrop)) - 3.1669;
    return std::clamp(a, 0.0, 100.0);
}

MoveJudgement JudgeMove(Score before, Score afterFromNextMover, bool playedBest) {
    MoveJudgement j;
    j.before = WinningChances(before);
    // The later score belongs to the opponent, who moves next, so it is negated: a mate 0 there is
    // -1 for them and +1 for the mover.
    j.after = -WinningChances(afterFromNextMover);
    j.drop = std::max(0.0, j.before - j.after);
    // Win percent is 50 + 50 * chances, so its drop is 50 times theirs.
    j.accuracy = MoveAccuracy(50.0 * j.drop);
    j.mark = playedBest ? MoveMark::None : MarkForDrop(j.drop);
    return j;
}

double WhiteChances(Score score, bool whiteToMove) {
    const double c = WinningChances(score);
    return whiteToMove ? c : -c;
}

std::string ScoreText(Score score, bool whiteToMove) {
    const int white = whiteToMove ? score.value : -score.value;
    if (score.mate) {
        if (score.value == 0) return "#";
        return std::string(white < 0 ? "-" : "") + "M" + std::to_string(std::abs(score.value));
    }
    char buf[32];
    const double pawns = white / 100.0;
    // These would print as "+0.0" or "-0.0", since they round to no tenth; 5 centipawns is the
    // first to show as "+0.1".
    if (std::abs(white) < 5) return "0.0";
    std::snprintf(buf, sizeof buf, "%+.1f", pawns);
    return buf;
}

}  // namespace analysis
