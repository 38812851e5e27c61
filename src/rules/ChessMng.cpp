#include "rules/ChessMng.h"

#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "engine/Invariant.h"
#include "rules/ChessMngTables.h"

const std::array<int, 239> ChessMng::ATTACKS = MakeAttacks();
const std::array<int, 239> ChessMng::LINES = MakeLines();

// ---- move generation ---------------------------------------------------------

Move ChessMng::BuildMove(int from, int to, int moveType) const {
    Move m;
    m.color = Turn;
    m.from = from;
    m.to = to;
    m.moveType = moveType;
    const Piece target = Board[static_cast<std::size_t>(to)];
    m.CapturePiece = target ? target.Type : ((moveType & MoveType::EnPassant) ? 'p' : '\0');
    m.Piece = Board[static_cast<std::size_t>(from)].Type;
    return m;
}

Move ChessMng::BuildMove(int from, int to, int moveType, char promotion) const {
    Move m = BuildMove(from, to, moveType);
    m.promotion = promotion;
    m.moveType |= MoveType::Promotion;
    return m;
}

void ChessMng::AddMove(MoveList& moves, int from, int to, int moveType) const {
    const int row = to >> 4;
    if (Board[static_cast<std::size_t>(from)].Type == Pawn && (row == 0 || row == 7)) {
        Move m = BuildMove(from, to, moveType | MoveType::Promotion);
        for (char p : {'q', 'r', 'n', 'b'}) {
            m.promotion = p;
            moves.push_back(m);
        }
    } else {
        moves.push_back(BuildMove(from, to, moveType));
    }
}

void ChessMng::GenerateMoves(bool attacksOnly, int boardIndex, MoveList& out) const {
    if (attacksOnly)
        GenerateCaptures(out);
    else
        Generate(boardIndex, out);
}

namespace {
// A pawn's move to `to`; reaching the last rank, one move per promotion.
inline void AddPawnMove(MoveList& out, bool us, int from, int to, int type, char capture) {
    const int row = to >> 4;
    if (row == 0 || row == 7) {
        Move m{us, from, to, type | MoveType::Promotion, 'q', capture, ChessMng::Pawn};
        out.push_back(m);
        m.promotion = 'r';
        out.push_back(m);
        m.promotion = 'n';
        out.push_back(m);
        m.promotion = 'b';
        out.push_back(m);
    } else {
        out.push_back(Move{us, from, to, type, '\0', capture, ChessMng::Pawn});
    }
}
}  // namespace

template <bool attacksOnly>
inline void ChessMng::GeneratePawn(int i, std::uint64_t takeable, MoveList& out) const {
    const bool us = Turn;
    const int* P = us ? kPawnWhite : kPawnBlack;
    int t = i + P[0];
    if constexpr (attacksOnly) {
        const int row = t >> 4;
        if (OnBoard(t) && (row == 0 || row == 7) && !Board[static_cast<std::size_t>(t)])
            AddPawnMove(out, us, i, t, MoveType::Normal, '\0');
    } else if (OnBoard(t) && !Board[static_cast<std::size_t>(t)]) {
        AddPawnMove(out, us, i, t, MoveType::Normal, '\0');
        const int secondRank = us ? 1 : 6;
        if ((i >> 4) == secondRank && !Board[static_cast<std::size_t>(i + P[1])])
            out.push_back(Move{us, i, i + P[1], MoveType::LongMove, '\0', '\0', Pawn});
    }
    // Most pawns have nothing to take.
    if ((kPawnTakes[us ? 1 : 0].v[To64(i)] & takeable) == 0) return;
    auto capture = [&](int target) {
        if (!OnBoard(target)) return;
        const Piece victim = Board[static_cast<std::size_t>(target)];
        if (victim && victim.Color != us)
            AddPawnMove(out, us, i, target, MoveType::Capture, victim.Type);
        else if (target == EnPassant)
            AddPawnMove(out, us, i, target, MoveType::EnPassant, victim ? victim.Type : Pawn);
    };
    capture(i + P[2]);
    capture(i + P[3]);
}

std::uint64_t ChessMng::ActivePawns(bool us, std::uint64_t takeable) const {
    // The cells from which a pawn takes on a cell of takeable: a white pawn
    // on c takes on c + 7 (not from the a-file) and c + 9 (not from the
    // h-file), a black one on c - 9 and c - 7; and the rank from which a
    // step promotes, 7 for white and 2 for black.
    constexpr std::uint64_t notFileA = ~0x0101010101010101ull, notFileH = ~0x8080808080808080ull;
    const std::uint64_t from = us ? ((takeable >> 7) & notFileA) | ((takeable >> 9) & notFileH) | (0xFFull << 48)
                                  : ((takeable << 7) & notFileH) | ((takeable << 9) & notFileA) | (0xFFull << 8);
    return kinds_[us ? 1 : 0][0] & from;
}

void ChessMng::Generate(int boardIndex, MoveList& out) const {
    out.clear();
    const bool us = Turn;
    std::uint64_t own = 0;
    if (boardIndex == -1) {
        own = colour64_[us ? 1 : 0];
    } else {
        if (!Helper::CheckInBound(boardIndex)) return;
        const Piece p = Board[static_cast<std::size_t>(boardIndex)];
        if (p && p.Color == us) own = Bit64(boardIndex);
    }
    // What a pawn can take on: their pieces and the en passant square.
    const std::uint64_t takeable = colour64_[us ? 0 : 1] | (OnBoard(EnPassant) ? Bit64(EnPassant) : 0);
    const Piece* board = Board.data();
    // Squares in ascending board index (the bits stand in that order).
    for (std::uint64_t bits = own; bits; bits &= bits - 1) {
        const int i = To128(__builtin_ctzll(bits));
        const char type = board[i].Type;
        // One walk per kind, each with its own loops: fixed counts keep the
        // processor's guesses right from one piece to the next.
        if (type == Pawn)
            GeneratePawn<false>(i, takeable, out);
        else if (type == Knight)
            Walk<8, false>(board, us, i, type, kKnight, out);
        else if (type == Bishop)
            Walk<4, true>(board, us, i, type, kBishop, out);
        else if (type == Rook)
            Walk<4, true>(board, us, i, type, kRook, out);
        else if (type == Queen)
            Walk<8, true>(board, us, i, type, kQueen, out);
        else if (type == King)
            Walk<8, false>(board, us, i, type, kQueen, out);
    }
    GenerateCastlings(boardIndex, out);
}

void ChessMng::GenerateCaptures(MoveList& out) const {
    out.clear();
    const bool us = Turn;
    const std::uint64_t* mine = kinds_[us ? 1 : 0];
    const std::uint64_t occupied = colour64_[0] | colour64_[1];
    const std::uint64_t theirs = colour64_[us ? 0 : 1];
    const std::uint64_t takeable = theirs | (OnBoard(EnPassant) ? Bit64(EnPassant) : 0);
    // First kind by kind, with no test of a piece's kind (the processor keeps
    // guessing those wrong): the enemy pieces each piece attacks, and in
    // taking the pieces with something to take. The pawns that take or step
    // to the last rank are taken as they are; their moves are worked out below.
    std::uint64_t captures[64];
    std::uint64_t taking = ActivePawns(us, takeable);
    auto note = [&](int c, std::uint64_t on) {
        captures[c] = on;
        taking |= std::uint64_t{on != 0} << c;
    };
    for (std::uint64_t bits = mine[1]; bits; bits &= bits - 1) {
        const int c = __builtin_ctzll(bits);
        note(c, kKnightSteps.v[c] & theirs);
    }
    for (std::uint64_t bits = mine[2]; bits; bits &= bits - 1) {
        const int c = __builtin_ctzll(bits);
        note(c, BishopAttacks(c, occupied) & theirs);
    }
    for (std::uint64_t bits = mine[3]; bits; bits &= bits - 1) {
        const int c = __builtin_ctzll(bits);
        note(c, RookAttacks(c, occupied) & theirs);
    }
    for (std::uint64_t bits = mine[4]; bits; bits &= bits - 1) {
        const int c = __builtin_ctzll(bits);
        note(c, (BishopAttacks(c, occupied) | RookAttacks(c, occupied)) & theirs);
    }
    for (std::uint64_t bits = mine[5]; bits; bits &= bits - 1) {
        const int c = __builtin_ctzll(bits);
        note(c, kKingSteps.v[c] & theirs);
    }
    // Then the moves in ascending board index, each piece's in its own order.
    const Piece* board = Board.data();
    for (std::uint64_t bits = taking; bits; bits &= bits - 1) {
        const int c = __builtin_ctzll(bits);
        const int i = To128(c);
        const char type = board[i].Type;
        if (type == Pawn)
            GeneratePawn<true>(i, takeable, out);
        else
            PieceCaptures(board, us, i, type, captures[c], out);
    }
}

void ChessMng::GenerateCastlings(int boardIndex, MoveList& out) const {
    const bool us = Turn;
    const int k = Kings[us ? 0 : 1];
    if (boardIndex != -1 && boardIndex != k) return;
    // The rights stand for the king and rook on their squares; a board that
    // was edited past that gets no castling rather than a broken one.
    if (!Helper::CheckInBound(k)) return;
    const Piece king = Board[static_cast<std::size_t>(k)];
    if (king.Type != King || king.Color != us) return;
    const bool them = !us;
    const bool kingSide = us ? wKingsideCastle : bKingsideCastle;
    const bool queenSide = us ? wQueensideCastle : bQueensideCastle;
    auto empty = [&](int s) { return OnBoard(s) && !Board[static_cast<std::size_t>(s)]; };
    if (kingSide && empty(k + 1) && empty(k + 2) && !CheckAttack(them, k) && !CheckAttack(them, k + 1) &&
        !CheckAttack(them, k + 2))
        AddMove(out, k, k + 2, MoveType::KSideCastle);
    if (queenSide && empty(k - 1) && empty(k - 2) && empty(k - 3) && !CheckAttack(them, k) &&
        !CheckAttack(them, k - 1) && !CheckAttack(them, k - 2))
        AddMove(out, k, k - 2, MoveType::QSideCastle);
}

void ChessMng::FilterLegal(MoveList& moves) {
    const CheckMemo before = PositionMemo();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const Move m = moves[i];
        // Made only to be tested: no hash needed.
        MakeMove<false>(m);
        const bool legal = !MoverKingAttacked(m, before);
        TakeBack();
        if (legal) moves[kept++] = m;
    }
    moves.resize(kept);
}

void ChessMng::GetMove(bool isLegal, int boardIndex, MoveList& out) {
    GenerateMoves(false, boardIndex, out);
    if (isLegal) FilterLegal(out);
}

MoveList ChessMng::GetMove(bool isLegal, int boardIndex) {
    MoveList out;
    GetMove(isLegal, boardIndex, out);
    return out;
}

void ChessMng::GetAttackMove(bool isLegal, MoveList& out) {
    GenerateMoves(true, -1, out);
    if (isLegal) FilterLegal(out);
}

MoveList ChessMng::GetAttackMove(bool isLegal) {
    MoveList out;
    GetAttackMove(isLegal, out);
    return out;
}

bool ChessMng::CheckAttack(bool turn, int square) const { return AttackedAlongRays(turn, square); }

bool ChessMng::AttackedAlongRays(bool turn, int square) const {
    return AttackedAlongRays(turn, square, colour64_[0] | colour64_[1]);
}

bool ChessMng::AttackedAlongRays(bool turn, int square, std::uint64_t occupied64) const {
    if (!Helper::CheckInBound(square)) return false;
    const int c = To64(square);
    const std::uint64_t* k = kinds_[turn ? 1 : 0];
    const std::uint64_t steps = (kPawnAttackers[turn ? 1 : 0].v[c] & k[0]) | (kKnightSteps.v[c] & k[1]) |
                                (kKingSteps.v[c] & k[5]);
    return (steps | (BishopAttacks(c, occupied64) & (k[2] | k[4])) | (RookAttacks(c, occupied64) & (k[3] | k[4]))) !=
           0;
}

bool ChessMng::CheckKingAttacked(bool color) const {
    const bool attacked = CheckAttack(!color, Kings[color ? 0 : 1]);
    // The answer for the side to move is what the legality test of the next
    // moves from this position needs first.
    if (color == Turn) NoteInCheck(attacked);
    return attacked;
}

void ChessMng::NoteInCheck(bool inCheck) const {
    // The last entry serves every ply beyond the remembered ones and is
    // never trusted.
    const std::size_t depth = History.size();
    const std::size_t ply = depth < kCheckMemoPlies ? depth : kCheckMemoPlies;
    CheckMemo& memo = checkMemo_[ply];
    memo.inCheck = inCheck;
    memo.epoch = ply < kCheckMemoPlies ? checkEpoch_ : 0;
    memo.hash = CurrentHash;
    memo.turn = Turn;
}

const ChessMng::CheckMemo& ChessMng::PositionMemo() const {
    const std::size_t depth = History.size();
    const std::size_t ply = depth < kCheckMemoPlies ? depth : kCheckMemoPlies;
    const CheckMemo& memo = checkMemo_[ply];
    if (memo.epoch == checkEpoch_ && memo.hash == CurrentHash && memo.turn == Turn) [[likely]]
        return memo;
    return WorkOutMemo(memo);
}

const ChessMng::CheckMemo& ChessMng::WorkOutMemo(const CheckMemo& memo) const {
    NoteInCheck(AttackedAlongRays(!Turn, Kings[Turn ? 0 : 1]));
    return memo;
}

bool ChessMng::MoverKingAttacked(const Move& move, const CheckMemo& before) const {
    const bool mover = !Turn;
    // A king move, an en passant capture (two squares open) or a position in
    // check needs the whole test.
    if (NeedsWholeTest(move, before)) return CheckKingAttacked(mover);
    return LineOpenedToKing(mover, move, colour64_[0] | colour64_[1]);
}

bool ChessMng::NeedsWholeTest(const Move& move, const CheckMemo& before) {
    return before.inCheck || move.Piece == King || NeedsWholeTestMade(move);
}

bool ChessMng::NeedsWholeTestMade(const Move& move) {
    return (move.moveType & (MoveType::EnPassant | MoveType::KSideCastle | MoveType::QSideCastle)) != 0;
}

bool ChessMng::LineOpenedToKing(bool mover, const Move& move, std::uint64_t occupied) const {
    // The king was safe and only the square the piece left can have opened a
    // line to it: the pieces that attack without lines did not move, and the
    // piece that arrived can only block or take. So the one line to look
    // along is from the king through the square left, to its first piece;
    // the mover's own piece on the target square blocks it.
    const int from = move.from;
    const int k = Kings[mover ? 0 : 1];
    const int d = from - k + 119;
    if (d < 0 || d >= 239 || (ATTACKS[static_cast<std::size_t>(d)] & 16) == 0) return false;
    const int step = -LINES[static_cast<std::size_t>(d)];  // from the king towards the square left
    // (A king square off the board, from a damaged record, is never attacked.)
    if (!OnBoard(k)) return false;
    const int line = kLineOfStep.v[step + 17];
    const char slider = (line & 1) == 0 ? Bishop : Rook;  // -17, -15, 17, 15 at even places
    const int s = FirstOnLine(To64(k), line, occupied);
    if (s < 0 || s == To64(move.to)) return false;
    const Piece p = Board[static_cast<std::size_t>(To128(s))];
    return p.Color != mover && (p.Type == slider || p.Type == Queen);
}

bool ChessMng::LeavesKingSafe(const Move& move) {
    const CheckMemo& before = PositionMemo();
    if (before.inCheck || NeedsWholeTestMade(move)) {
        MakeMove<false>(move);
        const bool attacked = CheckKingAttacked(!Turn);
        TakeBack();
        return !attacked;
    }
    // The cells occupied once the move is made: the square left empty, the
    // target taken by the mover (a capture's victim is gone, but the cell is
    // not empty).
    const std::uint64_t occupied = (colour64_[0] | colour64_[1]) & ~Bit64(move.from);
    // The same as the move would do: the position of the next ply is new.
    const std::size_t depth = History.size() + 1;
    checkMemo_[depth < kCheckMemoPlies ? depth : kCheckMemoPlies].epoch = 0;
    // A king that was safe steps to its target: the attackers of that square
    // with the king's own square open (a piece taken there attacks nothing
    // on its own square).
    if (move.Piece == King) return !AttackedAlongRays(!Turn, move.to, occupied);
    return !LineOpenedToKing(Turn, move, occupied | Bit64(move.to));
}

// ---- making and taking back -----------------------------------------------------

// The four castling rights lie side by side, a byte each: LostRights reads
// them and MakeMove writes them as one word.
static_assert(offsetof(PositionState, bQueensideCastle) == offsetof(PositionState, wKingsideCastle) + 3);

void ChessMng::RebuildMasks() {
    for (auto& colour : kinds_)
        for (auto& mask : colour) mask = 0;
    colour64_[0] = colour64_[1] = 0;
    for (int i = 0; i < 128; ++i) {
        const Piece p = Board[static_cast<std::size_t>(i)];
        if (!OnBoard(i) || !p) continue;
        kinds_[p.Color ? 1 : 0][KindOf(p.Type)] |= Bit64(i);
        colour64_[p.Color ? 1 : 0] |= Bit64(i);
    }
}

void ChessMng::PutCell(int index, Piece p) {
    {
        const Piece before = Board[static_cast<std::size_t>(index)];
        const std::uint64_t bit = OnBoard(index) ? Bit64(index) : 0;
        kinds_[before.Color ? 1 : 0][KindOf(before.Type)] &= ~bit;
        colour64_[0] &= ~bit;
        colour64_[1] &= ~bit;
        if (p) {
            kinds_[p.Color ? 1 : 0][KindOf(p.Type)] |= bit;
            colour64_[p.Color ? 1 : 0] |= bit;
        }
    }
    Put(Board, index, p);
}

void ChessMng::MoveInKinds(bool colour, char leaving, char arriving, char taken, int from, int to) {
    const std::uint64_t f = Bit64(from), t = Bit64(to);
    const int me = colour ? 1 : 0;
    kinds_[me][KindOf(leaving)] &= ~f;
    kinds_[me][KindOf(arriving)] |= t;
    kinds_[me ^ 1][KindOf(taken)] &= ~t;
    colour64_[me] = (colour64_[me] & ~f) | t;
    colour64_[me ^ 1] &= ~t;
}

void ChessMng::PushMove(const Move& move) { History.emplace_back(move, *this); }

bool ChessMng::ExecuteMove(const Move& move, bool CheckLegel) {
    if (!CheckLegel) {
        MakeMove(move);
        return true;
    }
    return TryMove(move);
}

bool ChessMng::ExecuteMoveUnhashed(const Move& move, bool CheckLegel) {
    if (CheckLegel) return TryMove<false>(move);
    MakeMove<false>(move);
    return true;
}

template <bool kHash>
bool ChessMng::TryMove(const Move& move) {
    const CheckMemo& before = PositionMemo();
    MakeMove<kHash>(move);
    if (MoverKingAttacked(move, before)) {
        TakeBack();
        return false;
    }
    return true;
}

template <bool kHash>
std::int64_t ChessMng::NextHash(const Move& move, int lostRights) {
    // (The legality memo tells positions apart by ply and epoch, so an unhashed one needs
    // no hash of its own.) On top of an unhashed position the hash comes from the board.
    if constexpr (!kHash) return CurrentHash;
    if (!History.empty() && !History.back().Hashed) [[unlikely]]
        CurrentHash = GetHashBoard();
    return HashAfter(move, lostRights);
}

template <bool kHash>
void ChessMng::MakeMove(const Move& move) {
    const bool w = Turn;
    const int from = move.from, to = move.to;
    CHESS_INVARIANT(OnBoard(from) && OnBoard(to) && from != to, "a move goes from one square of the board to another");
    CHESS_INVARIANT(Board[static_cast<std::size_t>(from)], "a move starts on a piece");
    const int lost = LostRights(move);
    const std::int64_t previous = CurrentHash;  // what taking back restores
    const std::int64_t next = NextHash<kHash>(move, lost);
    HistoryMove& r = History.emplace_back(move, static_cast<const PositionState&>(*this));
    r.PreviousHash = previous;
    r.HashKnown = true;
    r.Hashed = kHash;
    CurrentHash = next;
    if constexpr (kHash) historyHash.Add(CurrentHash);
    // A new position at this ply: what was remembered there is void.
    const std::size_t depth = History.size();
    checkMemo_[depth < kCheckMemoPlies ? depth : kCheckMemoPlies].epoch = 0;

    // Cells are written whole: a cell written in two parts and then read
    // whole stalls the processor on every move.
    const Piece mover = Board[static_cast<std::size_t>(from)];
    const Piece moved = (move.moveType & MoveType::Promotion) ? Piece(mover.Color, move.promotion) : mover;
    MoveInKinds(mover.Color, mover.Type, moved.Type, Board[static_cast<std::size_t>(to)].Type, from, to);
    // A generated move: the mover's piece leaves from for to, and whatever
    // stood on to (an enemy piece or nothing) is gone.
    Put(Board, to, moved);
    Put(Board, from, Piece());
    if (move.moveType & MoveType::EnPassant) {
        const int behind = w ? to - 16 : to + 16;
        if (OnBoard(behind)) PutCell(behind, Piece());
    }
    {
        const int longMove = FlagMask(move.moveType, MoveType::LongMove);
        EnPassant = ((w ? to - 16 : to + 16) & longMove) | ~longMove;  // -1 unless a double step
    }
    if (moved.Type == King) {
        Kings[moved.Color ? 0 : 1] = to;
        if (move.moveType & (MoveType::KSideCastle | MoveType::QSideCastle)) {
            const auto rook = Helper::CastlingRookSquares(to, (move.moveType & MoveType::KSideCastle) != 0);
            if (OnBoard(rook.from) && OnBoard(rook.to)) {
                PutCell(rook.to, Board[static_cast<std::size_t>(rook.from)]);
                PutCell(rook.from, Piece());
            }
        }
    }
    if (lost) {
        // The four rights in one store (they lie side by side).
        const unsigned left = static_cast<unsigned>(
            RightsOf(wKingsideCastle, wQueensideCastle, bKingsideCastle, bQueensideCastle) & ~lost);
        const std::uint32_t packed = (left & 1u) | ((left >> 1) & 1u) << 8 | ((left >> 2) & 1u) << 16 |
                                     ((left >> 3) & 1u) << 24;
        std::memcpy(&wKingsideCastle, &packed, sizeof packed);
    }
    {
        const int keep = ~(-static_cast<int>(move.Piece == Pawn) | FlagMask(move.moveType, MoveType::Capture));
        HalfRound = (HalfRound + 1) & keep;  // 0 after a pawn move or a capture
    }
    if (!w) ++Round;
    Turn = !w;
}

Move ChessMng::UndoMove() { return TakeBack(); }

Move ChessMng::TakeBack() {
    if (History.empty()) throw std::out_of_range("Stack empty.");
    const HistoryMove& r = History.back();
    // The position being left loses one occurrence if it was counted; checked first so
    // that a missing entry changes nothing (DecreaseHistoryHash then reports it).
    if (r.Hashed && !historyHash.Decrease(CurrentHash)) [[unlikely]]
        DecreaseHistoryHash(CurrentHash);
    const Move m = r.move;
    const bool hashKnown = r.HashKnown;
    const std::int64_t previousHash = r.PreviousHash;
    static_cast<PositionState&>(*this) = r;
    History.pop_back();
    // The hash change of a move is an exclusive-or of keys chosen by the move
    // and the restored state, so applying it again gives the hash before.
    CurrentHash = hashKnown ? previousHash : UpdateHash(m);

    const int from = m.from, to = m.to;
    CHESS_INVARIANT(Board[static_cast<std::size_t>(to)], "the piece of the move taken back stands where it went");
    {
        const bool color = Board[static_cast<std::size_t>(to)].Color;
        const bool capture = (m.moveType & MoveType::Capture) != 0;
        MoveInKinds(color, Board[static_cast<std::size_t>(to)].Type, m.Piece, '\0', to, from);
        if (capture) {
            kinds_[color ? 0 : 1][KindOf(m.CapturePiece)] |= Bit64(to);
            colour64_[color ? 0 : 1] |= Bit64(to);
        }
        Put(Board, from, Piece(color, m.Piece));
        Put(Board, to, capture ? Piece(!Turn, m.CapturePiece) : Piece());
    }
    if (m.moveType & MoveType::EnPassant) {
        const int behind = Turn ? to - 16 : to + 16;
        if (OnBoard(behind)) PutCell(behind, Piece(!Turn, Pawn));
    }
    if (m.Piece == King) {
        Kings[m.color ? 0 : 1] = from;
        if (m.moveType & (MoveType::KSideCastle | MoveType::QSideCastle)) {
            const auto rook = Helper::CastlingRookSquares(to, (m.moveType & MoveType::KSideCastle) != 0);
            if (OnBoard(rook.from) && OnBoard(rook.to)) {
                PutCell(rook.from, Board[static_cast<std::size_t>(rook.to)]);
                PutCell(rook.to, Piece());
            }
        }
    }
    return m;
}

bool ChessMng::CheckUndo() {
    if (History.empty()) return false;
    UndoMove();
    return true;
}

// ---- hashing and repetition -------------------------------------------------------

std::int64_t ChessMng::GetHashBoard() const {
    std::int64_t h = 0;
    for (int sq = 0; sq < 64; ++sq) {
        const int idx = Helper::Index64To128(sq);
        const Piece p = Board[static_cast<std::size_t>(idx)];
        if (p) h ^= PieceKey(p.Color, p.Type, idx);
    }
    if (Turn) h ^= zobristKeys[otherZabrist];
    if (wKingsideCastle) h ^= zobristKeys[769];
    if (wQueensideCastle) h ^= zobristKeys[770];
    if (bKingsideCastle) h ^= zobristKeys[771];
    if (bQueensideCastle) h ^= zobristKeys[772];
    h ^= EnPassantKey(EnPassant);
    return h;
}

std::int64_t ChessMng::UpdateHash(const Move& move) const { return HashAfter(move, LostRights(move)); }

int ChessMng::LostRights(const Move& move) const {
    // Both of the mover's rights for a king move, and the right of a corner
    // square that the move leaves or reaches; only those still held.
    // The four rights lie side by side, a byte of 0 or 1 each: none held is
    // one test, and one product gathers them as bits 0..3 at bit 24 (every
    // other partial product lands elsewhere, so nothing carries into them).
    std::uint32_t held;
    std::memcpy(&held, &wKingsideCastle, sizeof held);
    if (!held) return 0;
    const int rights = static_cast<int>((std::uint64_t{held} * 0x01020408u) >> 24) & 15;
    int lost = kCornerRight.v[move.from & 127] | kCornerRight.v[move.to & 127];
    if (move.Piece == King) lost |= Turn ? 3 : 12;
    return rights & lost;
}

std::int64_t ChessMng::HashAfter(const Move& move, int lostRights) const {
    std::int64_t h = CurrentHash;
    const bool c = move.color;
    const int from = move.from, to = move.to;
    const int type = move.moveType;
    const int behind = c ? to - 16 : to + 16;
    if (type & (MoveType::KSideCastle | MoveType::QSideCastle | MoveType::Promotion | MoveType::EnPassant)) {
        if (type & (MoveType::KSideCastle | MoveType::QSideCastle)) {
            const auto rook = Helper::CastlingRookSquares(to, (type & MoveType::KSideCastle) != 0);
            h ^= PieceKey(c, Rook, rook.to) ^ PieceKey(c, Rook, rook.from);
        }
        if (type & MoveType::Promotion) h ^= PieceKey(c, move.promotion, to) ^ PieceKey(c, move.Piece, to);
        if (type & MoveType::EnPassant) h ^= PieceKey(!c, Pawn, behind);
    }
    h ^= EnPassantKey(behind) & FlagMask(type, MoveType::LongMove);
    // Without a branch: a move that takes nothing on its target looks up the zero row.
    h ^= PieceKey(!c, (type & MoveType::Capture) ? move.CapturePiece : '\0', to);
    h ^= kCastleKeys.v[lostRights];
    h ^= EnPassantKey(EnPassant);
    h ^= PieceKey(c, move.Piece, from) ^ PieceKey(c, move.Piece, to) ^ zobristKeys[otherZabrist];
    return h;
}

// ---- perft ------------------------------------------------------------------------------------

std::uint64_t ChessMng::Perft(int depth) {
    if (depth <= 0) return 1;
    MoveList moves;
    GenerateMoves(false, -1, moves);
    std::uint64_t nodes = 0;
    if (depth == 1) {
        // Each leaf is still made and taken back (ExecuteMove(m, true) and
        // UndoMove, inlined): that is what is counted.
        for (const Move& m : moves) {
            if (!TryMove(m)) continue;
            ++nodes;
            TakeBack();
        }
        return nodes;
    }
    for (const Move& m : moves) {
        if (!TryMove(m)) continue;
        nodes += Perft(depth - 1);
        TakeBack();
    }
    return nodes;
}

std::uint64_t ChessMng::PerftBulk(int depth) {
    if (depth <= 0) return 1;
    MoveList moves;
    GenerateMoves(false, -1, moves);
    if (depth == 1) return CountLeavingKingSafe(moves, nullptr);
    std::uint64_t nodes = 0;
    for (const Move& m : moves) {
        if (!TryMove(m)) continue;
        nodes += PerftBulk(depth - 1);
        TakeBack();
    }
    return nodes;
}

std::vector<std::pair<Move, std::uint64_t>> ChessMng::PerftDivide(int depth) {
    std::vector<std::pair<Move, std::uint64_t>> out;
    if (depth <= 0) return out;
    MoveList moves;
    GenerateMoves(false, -1, moves);
    for (const Move& m : moves) {
        if (!ExecuteMove(m, true)) continue;
        out.emplace_back(m, Perft(depth - 1));
        UndoMove();
    }
    return out;
}
