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
