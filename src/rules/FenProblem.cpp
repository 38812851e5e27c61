/*
 * Turns the reason a FEN text was refused into one English sentence for the player. It is a plain
 * lookup without state, so it can be called at any time and in any order.
 */
#include "rules/FenProblem.h"

// The result points to a string literal, which lives as long as the program: callers may keep the
// pointer and must not free it.
const char* FenProblemText(FenProblem problem) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new FenProblem value that has no text yet.
    switch (problem) {
        case FenProblem::None: return "The position is valid";
        case FenProblem::TooFewFields:
            // The two literals join into one sentence; the space that ends the first keeps the
            // words apart.
            return "The position needs at least four fields: pieces, side to move, castling and en passant (then "
                   "half-moves and move number)";
        case FenProblem::RankCount: return "The piece placement needs exactly 8 ranks";
        case FenProblem::RankLength: return "A rank of the piece placement does not cover exactly 8 squares";
        case FenProblem::UnknownLetter: return "The piece placement holds a letter that is no piece";
        case FenProblem::WhiteNoKing: return "White has no king";
        case FenProblem::BlackNoKing: return "Black has no king";
        case FenProblem::WhiteManyKings: return "White has more than one king";
        case FenProblem::BlackManyKings: return "Black has more than one king";
        case FenProblem::WhiteTooManyPieces: return "White has more than 16 pieces";
        case FenProblem::BlackTooManyPieces: return "Black has more than 16 pieces";
        case FenProblem::WhiteTooManyPawns: return "White has more than 8 pawns";
        case FenProblem::BlackTooManyPawns: return "Black has more than 8 pawns";
        case FenProblem::PawnOnFirstRank: return "A pawn stands on the first rank";
        case FenProblem::PawnOnEighthRank: return "A pawn stands on the eighth rank";
        case FenProblem::BadSideToMove: return "The side to move must be w or b";
        case FenProblem::BadCastlingField: return "The castling field may only hold K, Q, k and q, each once, or -";
        case FenProblem::CastlingPiecesMissing:
            return "A castling right needs its king and rook on their starting squares";
        case FenProblem::BadEnPassantField: return "The en passant field must be - or a square name";
        case FenProblem::BadEnPassantSquare:
            return "The en passant square must lie behind a pawn that has just moved two squares";
        // The lower bounds differ: the half-move counter is 0 right after a capture or pawn move,
        // while move numbers start at 1.
        case FenProblem::BadHalfMoveCounter: return "The half-move counter must be a whole number from 0 to 9999";
        case FenProblem::BadFullMoveNumber: return "The move number must be a whole number from 1 to 9999";
        case FenProblem::SideNotToMoveInCheck: return "The side not to move is in check";
    }
    // Reached only by a value that matches no case, such as an integer cast to FenProblem, so the
    // caller still gets a usable text.
    return "The position is not valid";
}
