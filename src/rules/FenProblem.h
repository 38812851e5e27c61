#pragma once
// Why a FEN text is not a playable position (ChessMng::CheckFen). The values
// are stable: screens map them to localized messages; FenProblemText gives
// the English text.
enum class FenProblem {
    None = 0,               // a valid position
    TooFewFields,           // fewer than four fields
    RankCount,              // the placement does not have exactly 8 ranks
    RankLength,             // a rank does not describe exactly 8 squares
    UnknownLetter,          // a letter that is no piece
    WhiteNoKing,
    BlackNoKing,
    WhiteManyKings,
    BlackManyKings,
    WhiteTooManyPieces,     // more than 16
    BlackTooManyPieces,
    WhiteTooManyPawns,      // more than 8
    BlackTooManyPawns,
    PawnOnFirstRank,
    PawnOnEighthRank,
    BadSideToMove,          // not "w" or "b"
    BadCastlingField,       // letters other than K, Q, k, q (or "-"), or a letter twice
    CastlingPiecesMissing,  // no longer given: such a right is dropped on loading
    BadEnPassantField,      // not "-" and not a square name
    BadEnPassantSquare,     // not the square behind a pawn that just made a double step
    BadHalfMoveCounter,     // not a decimal integer in 0..9999
    BadFullMoveNumber,      // not a decimal integer in 1..9999
    SideNotToMoveInCheck,
};

// English text for a player: "Black has no king", "A pawn stands on the first rank".
const char* FenProblemText(FenProblem problem);
