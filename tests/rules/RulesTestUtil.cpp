/*
 * Supplies what the rules tests measure the engine against: known leaf counts, a snapshot of its
 * state and a slow attack test. Started sets up an engine from a FEN, and the tests then compare
 * its lists, as texts from Coordinates, with expected ones. ReferenceAttack reads the board and
 * the engine's tables but does not call its attack test, so the two can disagree.
 */
#include "RulesTestUtil.h"

namespace rules_test {

const std::vector<KnownPosition>& KnownPositions() {
    // Built at the first call and kept, so the returned reference stays valid.
    static const std::vector<KnownPosition> positions = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {20, 400, 8902, 197281}},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {48, 2039, 97862, 4085603}},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238}},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467, 422333}},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", {44, 1486, 62379, 2103487}},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", {46, 2079, 89890, 3894594}},
    };
    return positions;
}

State Capture(const ChessMng& e) {
    State s{};
    s.board = e.Board;
    s.kings = e.Kings;
    s.turn = e.Turn;
    s.wk = e.wKingsideCastle;
    s.wq = e.wQueensideCastle;
    s.bk = e.bKingsideCastle;
    s.bq = e.bQueensideCastle;
    s.ep = e.EnPassant;
    s.half = e.HalfRound;
    s.round = e.Round;
    s.hash = e.CurrentHash;
    // A sorted map makes snapshots equal whatever order the table holds its entries in.
    for (const auto& [h, c] : e.historyHash.Entries()) s.table[h] = c;
    s.history = e.History.size();
    return s;
}

bool ReferenceAttack(const ChessMng& e, bool turn, int square) {
    for (int i = 0; i <= 119; ++i) {
        // Skips the off-board half of each row of 16.
        if (i & 0x88) continue;
        const Piece p = e.Board[static_cast<std::size_t>(i)];
        if (!p || p.Color != turn) continue;
        // The difference lies within -119 to 119, so adding 119 gives a table index from 0 to 238.
        const int d = i - square;
        const int bits = ChessMng::ATTACKS[static_cast<std::size_t>(d + 119)];
        if ((bits & (1 << ChessMng::SHIFTS.at(p.Type))) == 0) continue;
        if (p.Type == 'p') {
            // A negative difference means the pawn stands below the target, the side from which
            // White attacks: e4 (52) to d5 (67) gives -15.
            if ((d < 0 && p.Color) || (d > 0 && !p.Color)) return true;
            continue;
        }
        if (p.Type == 'n' || p.Type == 'k') return true;
        const int step = ChessMng::LINES[static_cast<std::size_t>(d + 119)];
        // The walk starts beside the piece and stops at the first occupied cell. Reaching the
        // target first means attack, whether or not the target is empty.
        int s = i + step;
        while (s != square && !e.Board[static_cast<std::size_t>(s)]) s += step;
        if (s == square) return true;
    }
    return false;
}

std::vector<std::string> Coordinates(const MoveList& moves) {
    std::vector<std::string> out;
    for (const Move& m : moves) out.push_back(m.ToCoordinate());
    return out;
}

ChessMng Started(const std::string& fen) {
    ChessMng e;
    e.GameStart(fen);
    return e;
}

}  // namespace rules_test
