/*
 * Works out from a game's moves and the engine's scores a report for each move, the totals of each
 * side and the sentence about a better move. Judge replays the game on a board of its own, and
 * before making a move it writes that move, the better one and the engine's line in standard
 * notation, since they all belong to the position before it. BetterText only reads the reports, so
 * it gives "" until Judge has filled them.
 */
#include "analysis/GameAnalysis.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/Log.h"
#include "notation/SanNotation.h"
#include "rules/ChessMng.h"

namespace analysis {

bool GameAnalysis::WhiteStarts() const {
    // The side to move is FEN's second field.
    const std::size_t space = startFen.find(' ');
    // Only a 'b' there means Black; a FEN without a second field counts as White to move.
    return space == std::string::npos || space + 1 >= startFen.size() || startFen[space + 1] != 'b';
}

int GameAnalysis::MoveNumber(int ply) const {
    // FEN's last field is the full-move number.
    const std::size_t space = startFen.find_last_of(' ');
    int first = 1;
    if (space != std::string::npos) first = std::max(1, std::atoi(startFen.c_str() + space + 1));
    // The number rises after Black's move. From a start with Black to move at number 5, ply 0 is 5
    // + 1 / 2 = 5 and ply 1 is 5 + 2 / 2 = 6.
    return first + (ply + (WhiteStarts() ? 0 : 1)) / 2;
}

namespace {

// The line in standard notation, from the position engine stands on; the
// engine is left as it was.
std::string LineSan(ChessMng& engine, const std::vector<std::string>& pv, int most) {
    std::string text;
    int made = 0;
    for (const std::string& coordinate : pv) {
        if (made == most) break;
        const std::optional<Move> m = engine.MoveFromCoordinate(coordinate);
        if (!m) break;
        // The notation depends on the position before the move, so it is written before the move
        // is made.
        const std::string san = SanNotation::Write(engine, *m);
        if (san.empty() || !engine.ExecuteMove(*m, true)) break;
        if (!text.empty()) text += ' ';
        text += san;
        ++made;
    }
    // made counts just the moves executed, so undoing that many restores the caller's position.
    for (; made > 0; --made) engine.UndoMove();
    return text;
}

void AddToSummary(SideSummary& side, const MoveReport& r) {
    // This is a running sum; the last line of Judge divides it into the mean.
    side.accuracy += r.judgement.accuracy;
    ++side.moves;
    switch (r.judgement.mark) {
        case MoveMark::Inaccuracy: ++side.inaccuracies; break;
        case MoveMark::Mistake: ++side.mistakes; break;
        case MoveMark::Blunder: ++side.blunders; break;
        case MoveMark::None: break;
    }
}

}  // namespace

void GameAnalysis::Judge() {
    reports.clear();
    white = black = {};
    if (!Complete()) return;
    ChessMng engine;
    if (!engine.GameStart(startFen)) return;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const std::optional<Move> played = engine.MoveFromCoordinate(moves[i]);
        if (!played) {
            eng::Log::Error("analysis: move " + moves[i] + " is not legal in " + engine.GenerateFEN());
            reports.clear();
            return;
        }
        const PositionEval& here = positions[i];
        MoveReport r;
        r.playedBest = here.bestMove == moves[i];
        // Complete() has made sure that position i + 1 exists, even for the last move. Its score
        // is the opponent's, which JudgeMove expects.
        r.judgement = JudgeMove(here.score, positions[i + 1].score, r.playedBest);
        r.san = SanNotation::Write(engine, *played);
        r.betterScore = here.score;
        if (r.judgement.mark != MoveMark::None && !here.bestMove.empty()) {
            if (const std::optional<Move> best = engine.MoveFromCoordinate(here.bestMove)) {
                r.betterSan = SanNotation::Write(engine, *best);
                r.betterFrom = here.bestMove.substr(0, 2);
                r.betterTo = here.bestMove.substr(2, 2);
                r.lineSan = LineSan(engine, here.pv.empty() ? std::vector<std::string>{here.bestMove} : here.pv,
                                    kLineMoves);
            }
        }
        // Turn still names the mover here, because the move is executed only below.
        AddToSummary(engine.Turn ? white : black, r);
        reports.push_back(std::move(r));
        engine.ExecuteMove(*played, true);
    }
    for (SideSummary* s : {&white, &black}) s->accuracy = s->moves ? s->accuracy / s->moves : 100.0;
}

std::string GameAnalysis::BetterText(int ply, const std::string& format) const {
    if (ply < 0 || ply >= static_cast<int>(reports.size())) return "";
    const MoveReport& r = reports[static_cast<std::size_t>(ply)];
    if (r.judgement.mark == MoveMark::None || r.betterSan.empty()) return "";
    const std::string parts[3] = {r.betterSan, ScoreText(r.betterScore, WhiteToMoveAt(ply)), r.lineSan};
    std::string text;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' &&
            format[i + 1] <= '2') {
            // The digit picks the part, and the three characters of the placeholder are skipped.
            // Anything else, such as "{3}" or a lone brace, is copied as it stands, and inserted
            // text is not searched for placeholders.
            text += parts[format[i + 1] - '0'];
            i += 2;
        } else {
            text += format[i];
        }
    }
    return text;
}

}  // namespace analysis
