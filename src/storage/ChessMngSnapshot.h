#pragma once
// The engine's part of a saved game, moved between a rules engine and the
// saved-game record (GameData::Instance()): the position as FEN, the undo
// records (newest first in the record), the position hash and the
// repetition table as text.
class ChessMng;

// Writes the snapshot of e into the record; false (and nothing written) while
// the game stands at its start (the puzzle's own position for a puzzle, else
// the standard start).
[[nodiscard]] bool SaveToData(const ChessMng& e);
// Rebuilds e from the record, the move log included (through
// ShowGameLogHook()). A record that does not hold together is refused: an
// error line, CanRestore cleared, e unchanged.
void LoadData(ChessMng& e);
// Pushes the record's undo records onto e.History, oldest first, and shows
// each in the move log with the labels "1", "", "2", "", ...
void LoadHistory(ChessMng& e);
// e.CurrentHash and e's repetition table from the record.
void LoadHash(ChessMng& e);
