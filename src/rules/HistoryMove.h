#pragma once
#include <cstdint>

#include "rules/Move.h"
#include "rules/PositionState.h"

// The undo record of one move: the move and the state of the position
// before it (PositionState, copied whole from the engine and back). Also
// stored with a saved game: the serializer writes the move, then the state
// as the elements kings, turn, wKingsideCastle, wQueensideCastle,
// bKingsideCastle, bQueensideCastle, EnPassant, HalfRound and Round.
struct HistoryMove : PositionState {
    Move move;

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
    // The record of m from the state of the engine it is made on (a ChessMng
    // is a PositionState); make it before the move is made.
    HistoryMove(const Move& m, const PositionState& before) : PositionState(before), move(m) {}

    // Every stored field equal (Move's own == compares only from, to and
    // promotion; PreviousHash, HashKnown and Hashed take no part).
    bool SameAs(const HistoryMove& o) const;
};
