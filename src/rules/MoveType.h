#pragma once
#include <cstdint>

// Move kinds as bit flags in a 32-bit integer (Move::moveType). A promotion is
// combined with Normal (17) or Capture (18); EnPassant never carries Capture.
struct MoveType {
    enum : std::int32_t {
        Normal = 1,        // to an empty square, also a single pawn step
        Capture = 2,       // the target holds an enemy piece
        LongMove = 4,      // a pawn's double step
        EnPassant = 8,     // an en passant capture
        Promotion = 16,    // a pawn reaches the last rank
        KSideCastle = 32,  // king two files towards h
        QSideCastle = 64,  // king two files towards a
    };
};
