#pragma once
// The save while the computer thinks: the live position may belong to the
// search, so the snapshot of the saved-game record is taken from the copy the
// search made when it started (ChessAIMng::FenBackup, HistoryBackup,
// HashBackup and HashDictBackup).
class ChessMng;

void SaveToDataFromBackup(ChessMng& e);
