#include "ai/ChessAIMng.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"

// While the computer thinks, the live position belongs to its worker; the
// snapshot is taken from the copy the search made when it started. The hash
// and the repetition table of that moment are already in GameData.
void ChessMng::SaveToDataFromBackup() {
    const ChessAIMng& ai = ChessAIMng::Instance();
    GameData& data = GameData::Instance();
    data.MoveStackforRestore = ai.HistoryBackup;
    data.FenforRestore = ai.FenBackup;
}
