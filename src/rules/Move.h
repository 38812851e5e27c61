#pragma once
#include <cstdint>
#include <string>

#include "rules/MoveType.h"

// One move, copied freely. Kind letters are lower case; '\0' means none.
// Two moves are equal when from, to and promotion are equal.
struct Move {
    bool color = false;           // the side that makes the move (true = white)
    std::int32_t from = 0;        // board index of the start square
    std::int32_t to = 0;          // board index of the target square
    std::int32_t moveType = 0;    // MoveType bits
    char promotion = '\0';        // kind the pawn becomes, '\0' when no promotion
    char CapturePiece = '\0';     // kind taken ('p' for en passant), '\0' when none
    char Piece = '\0';            // kind of the moving piece ('p' for a promotion)

    // The move with every field false, 0 or '\0'.
    static constexpr Move Empty() { return Move{}; }
    constexpr bool IsEmpty() const {
        return !color && from == 0 && to == 0 && moveType == 0 && promotion == '\0' && CapturePiece == '\0' &&
               Piece == '\0';
    }

    // Piece letter (upper case for white), start square, "x" or "-", target:
    // "Ng1-f3", "pe5xd4".
    std::string ToString() const;
    // Coordinate notation: "e2e4", "e7e8q".
    std::string ToCoordinate() const;

    friend constexpr bool operator==(const Move& a, const Move& b) {
        return a.from == b.from && a.to == b.to && a.promotion == b.promotion;
    }
    // Every field equal, for tests and records.
    constexpr bool SameFields(const Move& o) const {
        return color == o.color && from == o.from && to == o.to && moveType == o.moveType &&
               promotion == o.promotion && CapturePiece == o.CapturePiece && Piece == o.Piece;
    }
};
