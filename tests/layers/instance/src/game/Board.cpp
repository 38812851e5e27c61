/*
 * Starting a board resets the chess singleton before the game data is saved.
 */
#include "game/Board.h"
void Board::Start() { ChessMng::Instance().Reset(); GameData::Instance().Save(); }
