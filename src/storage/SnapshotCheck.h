#pragma once
// Whether the saved game of a record holds together: a valid position, the
// position hash and repetition table of that position, and undo records that
// lead back from it move by move. A record that fails cannot be resumed.
#include <string>

class GameData;

bool CheckSavedGame(const GameData& data, std::string* reason = nullptr);
