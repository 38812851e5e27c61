#pragma once
// What a screen is opened with. Most screens take nothing; the few that show
// something they are given take one of these: the alert its text, the game
// end screen how the game ended, the promotion chooser the pawn's move, the
// share sheet a kept game and "play from here" the position to start from.
// A screen reads the one it shows (std::get_if) and treats anything else as
// nothing given.
#include <string>
#include <variant>
#include <vector>

#include "rules/Move.h"
#include "storage/GameEndInfo.h"
#include "storage/MyGames.h"

// A position to start a game from: a start position and the moves played
// from it.
struct PositionStart {
    std::string fen;
    std::vector<Move> moves;
};

using PanelArg = std::variant<std::monostate, std::string, GameEndInfo, Move, MyGame, PositionStart>;
