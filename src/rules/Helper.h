#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/Move.h"
#include "rules/PieceType.h"

// Square numbering and small conversions. Three numberings are in use:
// board index 0..127 (rank * 16 + file, 0x88), square number 0..63
// (rank * 8 + file, hash keys) and view index 0..63 (file * 8 + rank, cells
// of the board view). Rank 0 is "1", file 0 is "a".
class Helper {
public:
    static constexpr int Row(int index) { return index >> 4; }
    static constexpr int Column(int index) { return index & 15; }
    static constexpr int Index128To64(int index) { return (index & 15) + (index >> 4) * 8; }
    static constexpr int Index128ToUIBoard(int index) { return (index & 15) * 8 + (index >> 4); }
    static constexpr int Index64To128(int index) { return ((index >> 3) << 4) | (index & 7); }
    // A board index of a real square (false for negatives, 128 and beyond).
    static constexpr bool CheckInBound(int index) {
        return static_cast<unsigned>(index) < 128u && (index & 0x88) == 0;
    }
    // "a1" for 0, "h8" for 119.
    static std::string GetAlge(int index);
    // The file letter of 0..7 ("a".."h").
    static std::string IntToABC(int num);
    // File letter of column and row + 1: GetGrid(4, 3) = "e4".
    static std::string GetGrid(int column, int row);
    // The same for a view index (file * 8 + rank).
    static std::string GetGrid(int index);
    // 'N' for a knight, else the first letter of the kind: 'P', 'B', 'R', 'Q', 'K'.
    static char GetAbbr(PieceType pieceType);
    static constexpr bool CheckMoveType(const Move& move, int moveType) { return (move.moveType & moveType) != 0; }

    // Where the rook of a castling starts and where it ends, from the king's
    // target (board index): the king's side takes the rook from h to f, the
    // queen's side from a to d, for white (g1, c1) and black (g8, c8) alike.
    struct CastlingRook {
        int from;
        int to;
    };
    static constexpr CastlingRook CastlingRookSquares(int kingTo, bool kingSide) {
        return kingSide ? CastlingRook{kingTo + 1, kingTo - 1} : CastlingRook{kingTo - 2, kingTo + 1};
    }

    // count random keys, each a 32-bit value in [-2147483647, 2147483647)
    // widened to 64 bits, from a generator seeded from the clock.
    static std::vector<std::int64_t> GenerateHash(int count);
    // The text of a new 789-key table (development routine), or nothing when
    // a drawn key is 0 or repeats ("Not good" in the log).
    static std::optional<std::string> GetRandomZobrist();

    // The start FEN of puzzle id (100..109, 200..209): the text resource
    // "ChallengeData/{id / 100}/{id % 100}". A missing resource logs and
    // throws std::runtime_error("Load text error in : " + path).
    static std::string GetChallengeFEN(int id);
};
