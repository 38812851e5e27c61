#pragma once
// A finished game as the My games list keeps it, and a kept game as PGN text
// for sharing: tags filled from the record (players, result, clock, start,
// how it ended).
#include <cstdint>
#include <string>
#include <vector>

#include "rules/Move.h"
#include "storage/GameEndInfo.h"
#include "storage/MyGames.h"

class ChessMng;
class GameData;

// The game that the engine holds, ended with info under the settings of data
// (kind of game, level, colour, clock), at when (seconds since 1970). The
// engine is only read.
MyGame MyGameOf(const ChessMng& chess, const GameData& data, GameEndInfo info, std::int64_t when);

// "Player", "Computer (level 4)", "Player 1": the names of the game's sides.
std::string MyGameWhite(const MyGame& game);
std::string MyGameBlack(const MyGame& game);

// The game's moves as the rules engine makes them from its start; empty when
// a move is not legal where it stands (an error line).
std::vector<Move> MyGameMoves(const MyGame& game);

// The clock as players say it: "5+2" (minutes and seconds a move), empty
// without clocks.
std::string MyGameClockText(const MyGame& game);

// The game as PGN with its tags filled.
std::string MyGamePgn(const MyGame& game);

// "chess-2027-01-04-053012.pgn": a file name for the game (local time).
std::string MyGameFileName(const MyGame& game);
