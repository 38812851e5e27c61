/*
 * Spells a piece as text: colour letter first, then Type unchanged.
 */
#include "rules/Piece.h"

std::string Piece::ToString() const { return std::string(1, Color ? 'w' : 'b') + Type; }
