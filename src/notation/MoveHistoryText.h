#pragma once
#include <string>
#include <vector>

#include "notation/GameReplay.h"

// The move list of the history screen: one line a full move, white's and
// black's move in short algebraic notation ("1. e4 e5", "2. Nf3"). A game
// that begins with black to move starts with "1... e5" (its own move number).
class MoveHistoryText {
public:
    static std::vector<std::string> Lines(const GameReplay& game);
};
