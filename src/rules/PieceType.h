#pragma once
// Kinds of pieces as the board view and the abbreviations use them. The rules
// engine itself works with the lower-case letters 'p', 'n', 'b', 'r', 'q', 'k'.
enum class PieceType { Pawn = 0, Knight = 1, Bishop = 2, Rook = 3, Queen = 4, King = 5 };
