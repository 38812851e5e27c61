#pragma once
#include <string>

#include "rules/ChessMng.h"

// Standard short algebraic notation: "e4", "Nbd7", "R1e2", "Qh4xe1", "exd6",
// "e8=Q+", "O-O-O", "Qh4#". The piece letter is left out for pawns, the start
// square is named only as far as needed to tell the move from another move of
// the same kind of piece to the same square (file first, then rank, then
// both), and "+" / "#" say whether the move gives check or mate.
class SanNotation {
public:
    // The text of move in position, the position before the move. The move is
    // looked up among the legal moves by its squares and promotion, so a Move
    // with stale flags is still written right; the answer is "" when it is not
    // one of them. The move is made and taken back on position to decide on
    // "+" or "#": position ends as it was, but it must not be in use by
    // another thread meanwhile.
    static std::string Write(ChessMng& position, const Move& move);

    // The parts of Write, for writing a game with one move generation a ply.
    // The legal move of legal equal to move (squares and promotion), or nullptr.
    static const Move* Find(const MoveList& legal, const Move& move);
    // Appends the text without the check mark; legal holds every legal move of
    // the position and move is one of them.
    static void AppendMove(const MoveList& legal, const Move& move, std::string& out);
    // Appends "#" for mate, "+" for check, nothing otherwise.
    static void AppendCheck(bool check, bool mate, std::string& out);
};
