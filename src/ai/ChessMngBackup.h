#pragma once
// The save while the computer thinks: the live position belongs to the
// search's worker, so the snapshot of the saved-game record is taken from the
// copy the search made when it started (ChessAIMng::FenBackup and
// HistoryBackup). The hash and the repetition table of that moment are
// already in the record.
class ChessMng;

void SaveToDataFromBackup(ChessMng& e);
