/*
 * Takes the level's search limits, then adds the stored game's clock settings and side.
 */
#include "context/GameSearchInputs.h"

#include "ai/ChessAIMng.h"
#include "storage/GameData.h"

SearchInputs GameSearchInputs(const GameData& data, bool isCom, float budgetSeconds) {
    SearchInputs in = ChessAIMng::LevelInputs(data.Difficulty(), isCom);
    in.budgetSeconds = budgetSeconds;
    in.noClock = data.TimerSetting() == 1;
    // The player's colour for a hint, the opposite for the computer: true with isCom true gives
    // false.
    in.white = data.PlayerColor() != isCom;
    in.clockWhite = data.Timer1;
    in.clockBlack = data.Timer2;
    return in;
}
