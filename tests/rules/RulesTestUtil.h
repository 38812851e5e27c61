#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "rules/ChessMng.h"

namespace rules_test {

// Positions with castling, en passant and promotions, with their move-tree
// leaf counts at depths 1..4.
struct KnownPosition {
    const char* fen;
    std::vector<std::uint64_t> counts;  // counts[d - 1] = leaves at depth d
};
const std::vector<KnownPosition>& KnownPositions();

// Everything that make / take back must restore.
struct State {
    std::array<Piece, 128> board;
    std::array<std::int32_t, 2> kings;
    bool turn, wk, wq, bk, bq;
    std::int32_t ep, half, round;
    std::int64_t hash;
    std::map<std::int64_t, std::int32_t> table;
    std::size_t history;
    bool operator==(const State&) const = default;
};
State Capture(const ChessMng& e);

// Whether square is attacked by colour turn, worked out the long way: every
// piece of that colour tested against ATTACKS and, for lines, walked with LINES.
bool ReferenceAttack(const ChessMng& e, bool turn, int square);

// The moves as coordinate texts ("e2e4", "b7b8q"), in list order.
std::vector<std::string> Coordinates(const MoveList& moves);

// A fresh engine started from fen.
ChessMng Started(const std::string& fen);

}  // namespace rules_test
