#pragma once
// The engine's part of a saved game, moved between a rules engine and the
// saved-game record: the position as FEN, the undo records (newest first in
// the record), the position hash and the repetition table as text.
#include "storage/GameLogHook.h"

class ChessMng;
class GameData;

// Writes the snapshot of e into data; false (and nothing written) while the
// game stands at its start (the puzzle's own position for a puzzle, else the
// standard start).
[[nodiscard]] bool SaveToData(const ChessMng& e, GameData& data);
// Rebuilds e from data, the move log included (through showLog, which may
// be empty). A record that does not hold together is refused: an error line,
// data.CanRestore cleared, e unchanged.
void LoadData(ChessMng& e, GameData& data, const ShowGameLogFunction& showLog);
// Pushes data's undo records onto e.History, oldest first, and shows each in
// the move log with the labels "1", "", "2", "", ...
void LoadHistory(ChessMng& e, const GameData& data, const ShowGameLogFunction& showLog);
// e.CurrentHash and e's repetition table from data.
void LoadHash(ChessMng& e, const GameData& data);
