#pragma once
#include <array>
#include <cstdint>

#include "rules/Move.h"

class ChessMng;

// The undo record of one move: the move and the state before it. Also stored
// with a saved game, so the fields and their order are a stored format.
struct HistoryMove {
    Move move;
    std::array<std::int32_t, 2> kings{0, 0};  // king squares before the move, [white, black]
    bool turn = true;                         // side to move before the move
    bool wKingsideCastle = false;
    bool wQueensideCastle = false;
    bool bKingsideCastle = false;
    bool bQueensideCastle = false;
    std::int32_t EnPassant = -1;  // en passant square before the move, -1 for none
    std::int32_t HalfRound = 0;   // half-move counter before the move
    std::int32_t Round = 1;       // full-move number before the move

    // Not part of the stored record: CurrentHash before the move, kept when
    // the engine makes the record itself so that taking back needs no hash
    // work. A record rebuilt from a saved game has HashKnown false and the
    // hash is then worked out from the move.
    std::int64_t PreviousHash = 0;
    bool HashKnown = false;
    // Not stored either: whether the move's position was hashed and counted
    // in the repetition table (ExecuteMoveUnhashed does neither), so that
    // taking back uncounts only what was counted.
    bool Hashed = true;

    HistoryMove() = default;
    // Takes the state from ChessMng::Instance(); make it before the move is made.
    explicit HistoryMove(const Move& m);
    // The same from a given engine (defined in ChessMng.h).
    inline HistoryMove(const Move& m, const ChessMng& engine);

    // Every stored field equal (Move's own == compares only from, to and
    // promotion; PreviousHash, HashKnown and Hashed take no part).
    bool SameAs(const HistoryMove& o) const;
};
