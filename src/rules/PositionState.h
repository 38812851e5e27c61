#pragma once
#include <array>
#include <cstdint>

// The part of a position that a move changes besides its cells and its
// hash: the king squares, the side to move, the four castling rights, the en
// passant square and the two counters. The engine holds one (ChessMng
// derives from it) and every undo record a copy of the one before its move,
// taken and put back whole.
struct PositionState {
    std::array<std::int32_t, 2> Kings{0, 0};  // [white king, black king] board indices
    bool Turn = true;                         // side to move, true = white
    bool wKingsideCastle = false;
    bool wQueensideCastle = false;
    bool bKingsideCastle = false;
    bool bQueensideCastle = false;
    std::int32_t EnPassant = -1;  // square passed over by the last double step, -1 none
    std::int32_t HalfRound = 0;   // half-moves since a pawn move or capture
    std::int32_t Round = 1;       // full-move number

    bool operator==(const PositionState&) const = default;
};
