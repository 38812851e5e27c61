// The legality test of many moves of one position: the pins, the check and
// its answers found once (KingSafetyOfPosition), then each move tested from
// them without being made (LeavesKingSafe with a KingSafety), or counted
// (CountLeavingKingSafe).
#include "rules/ChessMng.h"
#include "rules/ChessMngTables.h"

namespace {

inline bool TestBit(const std::uint64_t mask[2], int i) { return ((mask[(i >> 6) & 1] >> (i & 63)) & 1) != 0; }

// Castling and en passant are made to be tested: two pieces move, or two
// cells open.
inline bool MadeToTest(const Move& move) {
    return (move.moveType & (MoveType::EnPassant | MoveType::KSideCastle | MoveType::QSideCastle)) != 0;
}

}  // namespace

ChessMng::KingSafety ChessMng::KingSafetyOfPosition() {
    KingSafety safety;
    // The moves' positions are new at the next ply (as making them notes).
    const std::size_t depth = History.size() + 1;
    checkMemo_[depth < kCheckMemoPlies ? depth : kCheckMemoPlies].epoch = 0;
    const bool us = Turn;
    const int k = Kings[us ? 0 : 1];
    // (A king square off the board, from a damaged record, is never attacked.)
    if (!OnBoard(k)) {
        NoteInCheck(false);
        safety.lines = false;
        return safety;
    }
    const std::uint64_t occupied[2] = {pieceMask_[0][0] | pieceMask_[1][0], pieceMask_[0][1] | pieceMask_[1][1]};
    const std::uint64_t* theirs = pieceMask_[us ? 0 : 1];
    const Piece* board = Board.data();
    int checks = 0;
    // Pawns and knights check from their own cell alone.
    for (const int p : {us ? k + 15 : k - 15, us ? k + 17 : k - 17}) {
        if (OnBoard(p) && board[p].Type == Pawn && board[p].Color != us) {
            ++checks;
            SetBit(safety.answers, p);
        }
    }
    for (int w = 0; w < 2; ++w)
        for (std::uint64_t bits = kKnightCells.v[k][w] & theirs[w]; bits; bits &= bits - 1)
            if (board[w * 64 + __builtin_ctzll(bits)].Type == Knight) {
                ++checks;
                safety.answers[w] |= bits & (~bits + 1);
            }
    // On each line from the king: the first piece, when it is theirs and
    // moves along the line, checks (the cells up to it answer); when it is
    // ours with such a piece of theirs next behind it, it is pinned.
#pragma GCC unroll 8
    for (int d = 0; d < 8; ++d) {
        // (A line without a piece of theirs holds neither.)
        if (((kRays.v[k][d][0] & theirs[0]) | (kRays.v[k][d][1] & theirs[1])) == 0) continue;
        const int s = FirstOnLine(k, d, occupied);
        if (s < 0) continue;
        const char slider = (d & 1) == 0 ? Bishop : Rook;  // -17, -15, 17, 15 at even places
        const Piece first = board[s];
        if (first.Color != us) {
            if (first.Type == slider || first.Type == Queen) {
                ++checks;
                safety.answers[0] |= kRays.v[k][d][0] & ~kRays.v[s][d][0];
                safety.answers[1] |= kRays.v[k][d][1] & ~kRays.v[s][d][1];
            } else if (first.Type == King && s == k + kQueen[d]) {
                safety.lines = false;
            }
            continue;
        }
        const int t = FirstOnLine(s, d, occupied);
        if (t < 0) continue;
        const Piece p = board[t];
        if (p.Color != us && (p.Type == slider || p.Type == Queen)) SetBit(safety.pinned, s);
    }
    safety.inCheck = checks > 0 || !safety.lines;
    if (checks > 1) safety.answers[0] = safety.answers[1] = 0;
    NoteInCheck(safety.inCheck);
    return safety;
}

bool ChessMng::LeavesKingSafe(const Move& move, const KingSafety& safety) {
    if (!safety.lines || MadeToTest(move)) {
        ExecuteMove(move, false);
        const bool attacked = CheckKingAttacked(!Turn);
        UndoMove();
        return !attacked;
    }
    if (move.Piece == King) {
        // The attackers of its target with its own square open (a piece
        // taken there attacks nothing on its own square).
        std::uint64_t occupied[2] = {pieceMask_[0][0] | pieceMask_[1][0], pieceMask_[0][1] | pieceMask_[1][1]};
        ClearBit(occupied, move.from);
        return !AttackedAlongRays(!Turn, move.to, occupied);
    }
    // In check another piece must take the checking one or step between.
    if (safety.inCheck && !TestBit(safety.answers, move.to)) return false;
    const int from = move.from;
    if (!TestBit(safety.pinned, from)) return true;
    // A pinned piece stays on its line: the target lies on the same line
    // from the king (between it and the pinning piece, or on that piece).
    const int k = Kings[Turn ? 0 : 1];
    return LINES[static_cast<std::size_t>(move.to - k + 119)] == LINES[static_cast<std::size_t>(from - k + 119)];
}

std::size_t ChessMng::CountLeavingKingSafe(const MoveList& moves, const unsigned char* skip) {
    const KingSafety safety = KingSafetyOfPosition();
    const std::size_t count = moves.size();
    const Move* list = moves.data();
    std::size_t n = 0;
    if (safety.inCheck) {
        for (std::size_t i = 0; i < count; ++i)
            if (!skip || !skip[i]) n += LeavesKingSafe(list[i], safety);
        return n;
    }
    // Out of check most moves are safe at once: those of a piece that is
    // not pinned, other than the king's, castling and en passant.
    for (std::size_t i = 0; i < count; ++i) {
        if (skip && skip[i]) continue;
        const Move& m = list[i];
        if (m.Piece != King && !MadeToTest(m) && !TestBit(safety.pinned, m.from))
            ++n;
        else
            n += LeavesKingSafe(m, safety);
    }
    return n;
}
