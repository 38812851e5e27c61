#pragma once
#include <string>
#include <vector>

#include "rules/ChessMng.h"

namespace notation_test {

// Moves from coordinate texts separated by blanks ("e2e4 e7e8q"): only the
// squares and the promotion are set, as a caller holding bare moves would.
std::vector<Move> Coords(const std::string& text);

// Moves played through the engine's own generator from fen, for callers that
// hold the engine's Move values (flags and all).
std::vector<Move> Played(const std::string& fen, const std::string& coords);

// FEN without its en passant field: writers differ on whether to name a
// square no pawn can take on.
std::string WithoutEnPassant(const std::string& fen);

// A famous short game from the standard start: knight disambiguation, long
// castling, checks and a rook mate on move 17.
extern const char* const kKnownGame;
// From a custom start: en passant, short castling, a promotion with check,
// checks and a mate.
extern const char* const kSharpStart;
extern const char* const kSharpGame;

// Every game the notation tests play, with a name for traces.
struct NamedGame {
    const char* name;
    const char* start;
    const char* moves;
};
extern const std::vector<NamedGame> kGames;

}  // namespace notation_test
