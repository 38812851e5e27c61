#include "NotationTestUtil.h"

#include <sstream>
#include <stdexcept>

namespace notation_test {

const char* const kKnownGame =
    "e2e4 e7e5 g1f3 d7d6 d2d4 c8g4 d4e5 g4f3 d1f3 d6e5 f1c4 g8f6 f3b3 d8e7 b1c3 c7c6 c1g5 b7b5 "
    "c3b5 c6b5 c4b5 b8d7 e1c1 a8d8 d1d7 d8d7 h1d1 e7e6 b5d7 f6d7 b3b8 d7b8 d1d8";
const char* const kSharpStart = "7k/1P5p/8/8/3p4/8/4P3/R3K2R w KQ - 0 1";
const char* const kSharpGame = "e2e4 d4e3 e1g1 e3e2 b7b8q h8g7 b8e5 g7g6 a1a6";

std::vector<Move> Coords(const std::string& text) {
    std::vector<Move> moves;
    std::istringstream in(text);
    std::string c;
    while (in >> c) {
        Move m;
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
        if (!m) throw std::invalid_argument("not legal: " + c);
        e.ExecuteMove(*m, true);
        moves.push_back(*m);
    }
    return moves;
}

}  // namespace notation_test
