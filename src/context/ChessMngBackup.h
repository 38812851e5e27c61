#pragma once
// The save while the computer thinks: the live position belongs to the
// search, so the snapshot of the saved-game record is taken from the copy the
// search made when it started (ChessAIMng::FenBackup, HistoryBackup,
// HashBackup and HashDictBackup).
class ChessAIMng;
class GameData;

void SaveToDataFromBackup(const ChessAIMng& ai, GameData& data);
