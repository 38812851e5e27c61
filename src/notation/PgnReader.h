#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/ChessMng.h"

// Reads one game in PGN as players paste it: the tag pairs, then the move
// text in short algebraic notation. Comments ("{...}" and ";" to the end of
// the line), variations ("(...)", nested), numeric annotation glyphs ("$1"),
// move suffixes ("!", "?!", "+", "#"), move numbers ("12.", "12...", glued to
// the move or not) and "%" escape lines are skipped. A "FEN" tag gives the
// start position. The game ends at its result ("1-0", "0-1", "1/2-1/2", "*"),
// at the tags of a next game, or at the end of the text; whatever follows is
// not read. It also ends where the rules end the game by a draw that leaves
// moves to make (Game::endedBy). Line ends may be "\n" or "\r\n".
//
// Besides the standard form it takes what other writers put out: castling
// with zeros ("0-0"), a promotion without "=" ("e8Q"), a missing promotion
// (the queen), long algebraic moves ("Ng1-f3", "e2e4") and capture marks that
// do not fit the move. Each move is looked up among the legal moves of the
// position it is played in.
class PgnReader {
public:
    // Texts longer than this are refused whole (a clipboard is not a database).
    static constexpr std::size_t MaxTextSize = 4u << 20;

    enum class Problem {
        None,
        Empty,         // no tag and no move at all
        TooLong,       // more than MaxTextSize bytes
        BadFen,        // the FEN tag is not a position the rules engine takes
        BadTag,        // a "[" that does not open a tag pair
        Unclosed,      // a comment or variation that never ends
        Unreadable,    // a word of the move text that is no move
        UnknownPiece,  // a move of a piece letter other than K Q R B N
        Illegal,       // no legal move fits the text
        Ambiguous,     // more than one legal move fits the text
    };

    struct Game {
        std::vector<std::pair<std::string, std::string>> tags;  // in text order
        std::string startFen;                                   // as the rules engine writes it
        std::vector<Move> moves;                                // as the engine generated them
        std::string finalFen;
        // "1/2-1/2" for a game cut at its end by the rules (endedBy); else
        // the result token that ended the move text, else the Result tag,
        // else "*".
        std::string result = "*";

        // What stopped the reading, and where: the number of the move that
        // stood at that point ("12." for white, "12..." for black) and the
        // text found there (cut to 40 bytes). moves and finalFen hold what
        // was read before it.
        Problem problem = Problem::None;
        std::string moveNumber;
        std::string moveText;

        // A game that goes on after the rules have ended it (the same
        // position a third time, fifty moves without a capture or a pawn
        // move, too little material to mate) is read up to that end: moves
        // and finalFen stop there, endedBy tells the rule and endedBefore
        // the number of the first move left out ("41." or "40..."). The end
        // of a game by mate or stalemate leaves no move to play, so a move
        // after it is Illegal.
        enum class End { None, InsufficientMaterial, ThreefoldRepeat, FiftyMoves };
        End endedBy = End::None;
        std::string endedBefore;

        bool Ok() const { return problem == Problem::None; }
        // The value of a tag, or nullptr.
        const std::string* Tag(std::string_view name) const;
        // An English line for the log: "move 12... \"Nxe5\": no legal move fits".
        std::string ErrorText() const;
    };

    static Game Read(std::string_view text);

    // Whether a clipboard text is meant as a game rather than a position: it
    // opens with a tag, a comment, a move number or a word written as a move.
    static bool LooksLikePgn(std::string_view text);

    // The legal move of legal that the text of one move names (suffixes such
    // as "+" or "!" already removed), or nullptr with problem set to
    // Unreadable, UnknownPiece, Illegal or Ambiguous.
    static const Move* FindMove(const MoveList& legal, std::string_view san, Problem& problem);

    // English for a problem ("no legal move fits"), for the log.
    static const char* ProblemText(Problem problem);
};
