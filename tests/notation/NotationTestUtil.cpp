/*
 * Holds the games that the notation tests share and turns coordinate text into moves in two ways.
 * Coords only translates squares and knows no rules, while Played runs the text through an engine
 * and returns the engine's own moves. Both read words split at blanks.
 */
#include "NotationTestUtil.h"

#include <sstream>
#include <stdexcept>

namespace notation_test {

// The two literals are joined by the compiler, so the blank that ends the first keeps b7b5 and
// c3b5 apart.
const char* const kKnownGame =
    "e2e4 e7e5 g1f3 d7d6 d2d4 c8g4 d4e5 g4f3 d1f3 d6e5 f1c4 g8f6 f3b3 d8e7 b1c3 c7c6 c1g5 b7b5 "
    "c3b5 c6b5 c4b5 b8d7 e1c1 a8d8 d1d7 d8d7 h1d1 e7e6 b5d7 f6d7 b3b8 d7b8 d1d8";
const char* const kSharpStart = "7k/1P5p/8/8/3p4/8/4P3/R3K2R w KQ - 0 1";
const char* const kSharpGame = "e2e4 d4e3 e1g1 e3e2 b7b8q h8g7 b8e5 g7g6 a1a6";

// The round trip in the reader's tests replays each entry and demands that it completes, so a new
// game must be legal to its last move.
const std::vector<NamedGame> kGames = {
    // En passant, short castling, a promotion with check, then mate.
    {"sharp", kSharpStart, kSharpGame},
    // From the standard start: disambiguation, long castling, mate.
    {"known", ChessMng::DefaultPos, kKnownGame},
    // Black to move first; rooks told apart by rank and queens by file,
    // by rank and by both; an under-promotion with capture.
    {"black", "1r2k3/1r4P1/8/8/8/Q1Q5/8/Q3K3 b - - 4 30", "b7b6 a1b2 b6b2 a3b2 b8b2 g7g8n e8d7 c3b2"},
    {"fools_mate", ChessMng::DefaultPos, "f2f3 e7e5 g2g4 d8h4"},
    {"stalemate", "k7/8/1Q6/8/8/8/8/4K3 w - - 0 1", "e1d2"},
    {"bare_kings_and_knight", "k7/8/8/8/8/8/1r6/2K3N1 w - - 0 1", "c1b2"},
    {"threefold", ChessMng::DefaultPos, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8"},
    {"fifty_moves", "k7/8/8/8/8/8/8/K6R w - - 99 80", "h1h2"},
    {"opening", ChessMng::DefaultPos, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6"},
    {"long_castling_both", "r3k2r/8/8/8/4p3/8/3P4/R3K2R w KQkq - 3 20", "d2d4 e4d3 e1c1 e8c8"},
};

std::vector<Move> Coords(const std::string& text) {
    std::vector<Move> moves;
    std::istringstream in(text);
    std::string c;
    while (in >> c) {
        Move m;
        // at() throws for a name that is no square. For e7e8q the parts are e7, e8 and the fifth
        // character q.
        m.from = ChessMng::Squares.at(c.substr(0, 2));
        m.to = ChessMng::Squares.at(c.substr(2, 2));
        if (c.size() > 4) m.promotion = c[4];
        moves.push_back(m);
    }
    return moves;
}

std::vector<Move> Played(const std::string& fen, const std::string& coords) {
    ChessMng e;
    e.GameStart(fen);
    std::vector<Move> moves;
    std::istringstream in(coords);
    std::string c;
    while (in >> c) {
        auto m = e.MoveFromCoordinate(c);
        // Throwing keeps a caller from going on with a shorter game than it asked for.
        if (!m) throw std::invalid_argument("not legal: " + c);
        // The move has to be made before the next word is read, since that word is resolved
        // against the new position.
        e.ExecuteMove(*m, true);
        moves.push_back(*m);
    }
    return moves;
}

std::string WithoutEnPassant(const std::string& fen) {
    std::istringstream in(fen);
    std::string f, out;
    // Counting from 0, field 3 is the en passant square. Each kept field is followed by a blank,
    // the last one too, so the result compares only with another result of this function.
    for (int i = 0; in >> f; ++i)
        if (i != 3) out += f + " ";
    return out;
}

}  // namespace notation_test
