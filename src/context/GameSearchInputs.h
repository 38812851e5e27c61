#pragma once
// The computer's move or a hint, asked as the game asks: depth and capture
// plies from the stored level, the clock of the side searched (the
// computer's, or for a hint the player's colour) and both clocks, with the
// budget the game worked out.
#include "ai/SearchInputs.h"

class GameData;

SearchInputs GameSearchInputs(const GameData& data, bool isCom, float budgetSeconds);
