#pragma once
// The sound effects the game asks for. The numbers are fixed.
enum class SoundType : int {
    ButtonClick = 0,
    MovePromote = 1,
    MoveCapture = 2,
    MoveError = 3,
    Move = 4,
    Undo = 5,
    Check = 6,
    Win = 7,
    Lose = 8,
    Draw = 9,
    TimeOut = 10,
};

// "ButtonClick", "Move", ...; "" for a value outside the enumeration.
const char* SoundTypeName(SoundType sound);
