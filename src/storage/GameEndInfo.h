#pragma once
// How a game ended: produced by the end-of-game rules and the clocks, shown by
// the game end screen, counted by PlayerData::UpdateStatistics.
enum class GameEndInfo {
    Win = 0,  // checkmate
    TimeOut = 1,
    Fail = 2,  // a puzzle not solved in time
    Draw = 3,
    Stalemate = 4,
    InsufficientMaterial = 5,
    ThreefoldRepeat = 6,
    FiftyRoundDraw = 7,
    Resign = 8,  // the player (against the computer) or the side to move (two players) gave up
};

// The end's name as the logs and the stored records write it ("Win", "TimeOut", ...).
constexpr const char* GameEndInfoName(GameEndInfo info) {
    switch (info) {
        case GameEndInfo::Win: return "Win";
        case GameEndInfo::TimeOut: return "TimeOut";
        case GameEndInfo::Fail: return "Fail";
        case GameEndInfo::Draw: return "Draw";
        case GameEndInfo::Stalemate: return "Stalemate";
        case GameEndInfo::InsufficientMaterial: return "InsufficientMaterial";
        case GameEndInfo::ThreefoldRepeat: return "ThreefoldRepeat";
        case GameEndInfo::FiftyRoundDraw: return "FiftyRoundDraw";
        case GameEndInfo::Resign: return "Resign";
    }
    return "";
}
