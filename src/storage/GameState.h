#pragma once
// State of the current game. Held in GameData and never stored, so every
// start of the application begins in GameStart.
enum class GameState { GameStart = 0, Playing = 1, GameEnd = 2 };
