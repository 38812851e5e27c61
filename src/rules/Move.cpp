/*
 * Writes moves as text, taking the square names from Helper.
 */
#include "rules/Move.h"

#include "rules/Helper.h"

std::string Move::ToString() const {
    // Only lower-case letters are raised: white 'n' gives 'N', '\0' stays '\0'.
    std::string s(1, color ? static_cast<char>(Piece >= 'a' && Piece <= 'z' ? Piece - 'a' + 'A' : Piece) : Piece);
    s += Helper::GetAlge(from);
    s += CapturePiece != '\0' ? "x" : "-";
    s += Helper::GetAlge(to);
    return s;
}

std::string Move::ToCoordinate() const {
    std::string s = Helper::GetAlge(from) + Helper::GetAlge(to);
    if (promotion != '\0') s += promotion;
    return s;
}
