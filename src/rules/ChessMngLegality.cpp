// The legality test of many moves of one position: the pins, the check and
// its answers found once (KingSafetyOfPosition), then each move tested from
// them without being made (LeavesKingSafe with a KingSafety), or counted
// (CountLeavingKingSafe).
#include "rules/ChessMng.h"
#include "rules/ChessMngTables.h"

namespace {

inline bool TestBit(std::uint64_t mask, int i) { return ((mask >> To64(i)) & 1) != 0; }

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
    // From the per-kind masks: the pieces of theirs that reach the king's
    // cell check it; a line piece of theirs that would reach it with one
    // piece of ours out of the way pins that piece.
    const int c = To64(k);
    const int me = us ? 1 : 0;
    const std::uint64_t* theirs = kinds_[me ^ 1];
    const std::uint64_t occupied = colour64_[0] | colour64_[1], ours = colour64_[me];
    const std::uint64_t diagonals = theirs[2] | theirs[4], straights = theirs[3] | theirs[4];
    const std::uint64_t onDiagonals = BishopAttacks(c, occupied), onStraights = RookAttacks(c, occupied);
    const std::uint64_t lineCheckers = (onDiagonals & diagonals) | (onStraights & straights);
    const std::uint64_t checkers =
        (kPawnAttackers[me ^ 1].v[c] & theirs[0]) | (kKnightSteps.v[c] & theirs[1]) | lineCheckers;
    if (kKingSteps.v[c] & theirs[5]) safety.lines = false;
    // The cells strictly between the king and cell s on a line through both.
    auto between = [&](int s) {
        const std::uint64_t kingBit = std::uint64_t{1} << c, cellBit = std::uint64_t{1} << s;
        if (BishopAttacks(c, 0) & cellBit) return BishopAttacks(c, cellBit) & BishopAttacks(s, kingBit);
        return RookAttacks(c, cellBit) & RookAttacks(s, kingBit);
    };
    // 0, 1, or 2 for two or more.
    const int checks = checkers == 0 ? 0 : (checkers & (checkers - 1)) == 0 ? 1 : 2;
    if (checks == 1) {
        // The checking piece's cell answers, and for a line piece the cells
        // between it and the king.
        safety.answers = checkers;
        if (lineCheckers) safety.answers |= between(__builtin_ctzll(checkers));
    }
    auto pins = [&](std::uint64_t seen, std::uint64_t sliders, std::uint64_t (*attacks)(int, std::uint64_t)) {
        const std::uint64_t blockers = seen & ours;
        if (blockers == 0 || sliders == 0) return;
        for (std::uint64_t bits = attacks(c, occupied & ~blockers) & ~seen & sliders; bits; bits &= bits - 1)
            safety.pinned |= between(__builtin_ctzll(bits)) & ours;
    };
    pins(onDiagonals, diagonals, BishopAttacks);
    pins(onStraights, straights, RookAttacks);
    safety.inCheck = checks > 0 || !safety.lines;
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
        return !AttackedAlongRays(!Turn, move.to, (colour64_[0] | colour64_[1]) & ~Bit64(move.from));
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
