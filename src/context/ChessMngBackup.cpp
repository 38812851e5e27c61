/*
 * Fills the record's restore fields from the search's own copies, leaving the live position
 * unread.
 */
#include "context/ChessMngBackup.h"

#include "ai/ChessAIMng.h"
#include "storage/GameData.h"

void SaveToDataFromBackup(const ChessAIMng& ai, GameData& data) {
    data.MoveStackforRestore = ai.HistoryBackup;
    data.FenforRestore = ai.FenBackup;
    data.HashRestore = ai.HashBackup;
    data.HashDictRestore = ai.HashDictBackup;
}
