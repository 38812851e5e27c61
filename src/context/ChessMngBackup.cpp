#include "context/ChessMngBackup.h"

#include "ai/ChessAIMng.h"
#include "storage/GameData.h"

void SaveToDataFromBackup(ChessMng& /*e: in use by the search*/) {
    const ChessAIMng& ai = ChessAIMng::Instance();
    GameData& data = GameData::Instance();
    data.MoveStackforRestore = ai.HistoryBackup;
    data.FenforRestore = ai.FenBackup;
    data.HashRestore = ai.HashBackup;
    data.HashDictRestore = ai.HashDictBackup;
}
