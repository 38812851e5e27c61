/*
 * Finds a forced mate by exhaustive search on a private engine. FindMateLine raises the limit one
 * move at a time, and Mates recurses by pairs of moves, one of each side. Each ExecuteMove is
 * matched by an UndoMove before the next try, so the one engine is always back at the position it
 * started from.
 */
#include "game/MateLine.h"

#include <memory>

#include "rules/ChessMng.h"

namespace {

// Whether the side to move mates in at most n moves; line gets the moves.
bool Mates(ChessMng& e, int n, std::vector<Move>& line) {
    const MoveList moves = e.GetMove(true, -1);
    for (const Move& m : moves) {
        e.ExecuteMove(m, false);
        bool found = false;
        std::vector<Move> rest;
        if (e.CheckMate()) {
            found = true;
        } else if (n > 1) {
            const MoveList replies = e.GetMove(true, -1);
            found = replies.size() > 0;  // no answer and no mate: stalemate
            for (const Move& r : replies) {
                e.ExecuteMove(r, false);
                std::vector<Move> after;
                const bool mated = Mates(e, n - 1, after);
                e.UndoMove();
                if (!mated) {
                    found = false;
                    break;
                }
                // Every reply must lose, yet only the first one's continuation is kept for the
                // line.
                if (rest.empty()) {
                    rest.push_back(r);
                    rest.insert(rest.end(), after.begin(), after.end());
                }
            }
        }
        e.UndoMove();
        if (found) {
            line.clear();
            line.push_back(m);
            line.insert(line.end(), rest.begin(), rest.end());
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<Move> FindMateLine(const std::string& fen, int moves) {
    auto e = std::make_unique<ChessMng>();
    if (!ChessMng::CheckFenValid(fen) || !e->GameStart(fen)) return {};
    std::vector<Move> line;
    // For a mate in two, n = 1 fails and n = 2 gives three moves: the key move, the reply, the
    // mate.
    for (int n = 1; n <= moves; ++n)
        if (Mates(*e, n, line)) return line;
    return {};
}
