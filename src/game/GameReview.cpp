/*
 * Steps through a finished game by replaying it: each change of position restarts the rules engine
 * from the stored start and executes the moves up to the wanted ply, so stepping back needs no
 * undo.
 */
#include "game/GameReview.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/Log.h"
#include "notation/GameReplay.h"
#include "rules/ChessMng.h"

bool GameReview::Begin() {
    const GameReplay game = GameReplay::FromEngine(Chess());
    if (!game.Complete()) {
        eng::Log::Error("review: the game cannot be replayed");
        return false;
    }
    return Begin(game.StartFen(), game.Moves());
}

bool GameReview::Begin(const std::string& startFen, std::vector<Move> moves) {
    startFen_ = startFen;
    moves_ = std::move(moves);
    // Set before the replay, because Show does nothing while inactive; a full replay here proves
    // that every move is legal.
    active_ = true;
    if (Show(Plies()) != Plies()) {
        eng::Log::Error("review: the game does not replay from " + startFen);
        active_ = false;
        moves_.clear();
        return false;
    }
    eng::Log::Info("review: " + std::to_string(moves_.size()) + " moves");
    return true;
}

void GameReview::End() {
    if (!active_) return;
    // Must run while the review is active and the moves are still held.
    Show(Plies());
    active_ = false;
    moves_.clear();
    ply_ = 0;
}

int GameReview::Show(int ply) {
    if (!active_) return ply_;
    ply = std::clamp(ply, 0, Plies());
    ChessMng& e = Chess();
    if (!e.GameStart(startFen_)) return ply_ = 0;
    int shown = 0;
    // With five moves, Show(9) is clamped to 5; if the third is refused, shown stays 2, which
    // Begin reads as failure.
    for (; shown < ply; ++shown) {
        // Made as the engine generates it where it stands: a move that is not
        // legal there ends the replay.
        const std::optional<Move> legal = e.MoveFromCoordinate(moves_[static_cast<std::size_t>(shown)].ToCoordinate());
        if (!legal || !e.ExecuteMove(*legal, true)) break;
    }
    return ply_ = shown;
}
