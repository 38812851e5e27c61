#pragma once
// Whether the saved game of a record holds together: a valid position, the
// position hash and repetition table of that position, and undo records that
// lead back from it move by move. A record that fails cannot be resumed.
#include <string>

class GameData;

bool CheckSavedGame(const GameData& data, std::string* reason = nullptr);
// The FEN the game of this record started from (the standard start, or the
// puzzle's), in the form GenerateFEN writes.
std::string SavedGameStartFen(const GameData& data);
// Whether a position the game itself wrote can be played on: a valid FEN
// whose move counters may have grown past what a typed-in FEN may hold.
bool CheckSavedFen(const std::string& fen, std::string* reason = nullptr);
