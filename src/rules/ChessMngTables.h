#pragma once
// The fixed tables and small board helpers of the rules engine's move
// generation and legality tests: move offsets in generation order, the kind
// and key tables, the colour masks' bit helpers, the sliding and stepping
// walks and the lines of attack. Included by ChessMng.cpp and
// ChessMngLegality.cpp alone, where they are inlined into the generation,
// attack and hashing loops; a header of its own keeps those files readable.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/Compat.h"
#include "rules/ChessMng.h"
#include "rules/ZobristTable.h"

namespace {

// ---- fixed offsets, in generation order ------------------------------------
constexpr int kPawnWhite[4] = {16, 32, 17, 15};
constexpr int kPawnBlack[4] = {-16, -32, -17, -15};
constexpr int kKnight[8] = {-18, -33, -31, -14, 18, 33, 31, 14};
constexpr int kBishop[4] = {-17, -15, 17, 15};
constexpr int kRook[4] = {-16, 1, 16, -1};
constexpr int kQueen[8] = {-17, -16, -15, 1, 17, 16, 15, -1};


// '\0' and any other letter -> 6, a row of zero keys.
struct KindTable {
    unsigned char v[256]{};
    constexpr KindTable() {
        for (int c = 0; c < 256; ++c) v[c] = 6;
        const char kinds[] = "pnbrqk";
        for (unsigned char i = 0; i < 6; ++i) v[static_cast<unsigned char>(kinds[i])] = i;
    }
};
constexpr KindTable kKind{};

inline bool OnBoard(int i) { return (static_cast<unsigned>(i) & ~0x77u) == 0; }

// Writes a board cell with one 16-bit store. Written field by field, a cell
// that is read whole right after (the next move from that square) stalls the
// processor until both parts have landed.
inline void Put(std::array<Piece, 128>& board, int index, Piece p) {
    const auto raw = eng::BitCast<std::uint16_t>(p);
    std::memcpy(static_cast<void*>(&board[static_cast<std::size_t>(index)]), &raw, sizeof raw);
}

// Piece keys laid out by (colour, kind) and board index, so that a move's
// hash change needs no square conversion. Off-board cells hold 0.
// Rows: black kinds 0..5, a zero row for "no piece", white kinds 7..12, a zero row.
struct PieceKeyTable {
    std::int64_t v[14][128]{};
    constexpr PieceKeyTable() {
        for (int piece = 0; piece < 12; ++piece)
            for (int sq = 0; sq < 64; ++sq)
                v[piece < 6 ? piece : piece + 1][Helper::Index64To128(sq)] =
                    rules_detail::kZobristTable[static_cast<std::size_t>(piece * 64 + sq)];
    }
};
constexpr PieceKeyTable kPieceKeys{};

// En passant keys by board index: rank 3 -> 773 + file, rank 6 -> 781 + file,
// any other square adds nothing.
struct EnPassantKeyTable {
    std::int64_t v[128]{};
    constexpr EnPassantKeyTable() {
        for (int f = 0; f < 8; ++f) {
            v[32 + f] = rules_detail::kZobristTable[static_cast<std::size_t>(773 + f)];
            v[80 + f] = rules_detail::kZobristTable[static_cast<std::size_t>(781 + f)];
        }
    }
};
constexpr EnPassantKeyTable kEnPassantKeys{};

// Castling right bits: 1 white king's side, 2 white queen's side, 4 black
// king's side, 8 black queen's side. The corner squares each carry one.
struct CornerTable {
    unsigned char v[128]{};
    constexpr CornerTable() { v[7] = 1, v[0] = 2, v[119] = 4, v[112] = 8; }
};
constexpr CornerTable kCornerRight{};

// Exclusive-or of the castling keys of each set of rights.
struct CastleKeyTable {
    std::int64_t v[16]{};
    constexpr CastleKeyTable() {
        for (int m = 0; m < 16; ++m)
            for (int b = 0; b < 4; ++b)
                if (m & (1 << b)) v[m] ^= rules_detail::kZobristTable[static_cast<std::size_t>(769 + b)];
    }
};
constexpr CastleKeyTable kCastleKeys{};

inline int RightsOf(bool wk, bool wq, bool bk, bool bq) { return wk | (wq << 1) | (bk << 2) | (bq << 3); }

inline std::int64_t PieceKey(bool white, char type, int index) {
    return kPieceKeys.v[(white ? 7 : 0) + kKind.v[static_cast<unsigned char>(type)]][index & 127];
}

// -1 (no square) lands on cell 127, off the board, whose key is 0.
inline std::int64_t EnPassantKey(int index) { return kEnPassantKeys.v[index & 127]; }

// All ones when the flag is set in type, else 0: lets the common cases go
// without branches the processor cannot foresee.
inline int FlagMask(int type, int flag) { return -static_cast<int>((type & flag) != 0); }

// ---- cell masks -------------------------------------------------------------
// Board indices keep the board's 16-cell rows; the cell masks are one 64-bit
// word of the 64 cells alone, bit rank * 8 + file. The bits stand in the
// order of the board indices, so the lowest bit is the lowest index.
inline int To64(int index) { return Helper::Index128To64(index); }
inline int To128(int cell) { return Helper::Index64To128(cell); }
// The bit of board index i (on the board).
inline std::uint64_t Bit64(int index) { return std::uint64_t{1} << (To64(index) & 63); }
// A kind letter -> its row in the per-kind masks (6 for none).
inline int KindOf(char type) { return kKind.v[static_cast<unsigned char>(type)]; }

// The steps of a knight, bishop, rook, queen or king from square i in table
// order, each direction out to the first piece (one step for N and K).
template <int N, bool Slide>
inline void Walk(const Piece* board, bool us, int i, char type, const int (&dirs)[N], MoveList& out) {
#pragma GCC unroll 8
    for (int d = 0; d < N; ++d) {
        const int off = dirs[d];
        for (int t = i + off; OnBoard(t); t += off) {
            const Piece target = board[t];
            if (!target) {
                out.push_back(Move{us, i, t, MoveType::Normal, '\0', '\0', type});
                if (!Slide) break;
                continue;
            }
            if (target.Color != us) out.push_back(Move{us, i, t, MoveType::Capture, '\0', target.Type, type});
            break;
        }
    }
}

// The cells along each line (kQueen order) from each cell, the cell itself
// left out.
struct RayTable {
    std::uint64_t v[64][8]{};
    constexpr RayTable() {
        for (int c = 0; c < 64; ++c)
            for (int d = 0; d < 8; ++d)
                for (int t = Helper::Index64To128(c) + kQueen[d]; (static_cast<unsigned>(t) & ~0x77u) == 0;
                     t += kQueen[d])
                    v[c][d] |= std::uint64_t{1} << Helper::Index128To64(t);
    }
};
constexpr RayTable kRays{};

// The first occupied cell from cell c along line d (a kQueen index), or -1:
// the cells of a line run up for a positive step, down for a negative one.
inline int FirstOnLine(int c, int d, std::uint64_t occupied) {
    const std::uint64_t on = kRays.v[c][d] & occupied;
    if (on == 0) return -1;
    return kQueen[d] > 0 ? __builtin_ctzll(on) : 63 - __builtin_clzll(on);
}

// The cells one step (of the given offsets) away from each cell.
struct StepTable {
    std::uint64_t v[64]{};
    template <int N>
    constexpr explicit StepTable(const int (&offsets)[N]) {
        for (int c = 0; c < 64; ++c) {
            const int i = Helper::Index64To128(c);
            for (int off : offsets) {
                const int t = i + off;
                if ((static_cast<unsigned>(t) & ~0x77u) == 0) v[c] |= std::uint64_t{1} << Helper::Index128To64(t);
            }
        }
    }
};
constexpr StepTable kKnightSteps{kKnight};
constexpr StepTable kKingSteps{kQueen};
// The cells a pawn takes on, and those from which a pawn takes on a cell,
// [black, white]: a white pawn on i takes on i + 15 and i + 17, a black one on
// i - 15 and i - 17.
constexpr int kPawnTakesBlack[2] = {-17, -15};
constexpr int kPawnTakesWhite[2] = {17, 15};
constexpr StepTable kPawnTakes[2] = {StepTable{kPawnTakesBlack}, StepTable{kPawnTakesWhite}};
constexpr StepTable kPawnAttackers[2] = {StepTable{kPawnTakesWhite}, StepTable{kPawnTakesBlack}};

// ---- line attacks ------------------------------------------------------------
// A whole line's attacks come out of a few word operations instead of a walk
// from cell to cell.

// Per cell (rank * 8 + file): the cells of its diagonal and anti-diagonal
// without the cell itself.
struct LineMaskTable {
    std::uint64_t diagonal[64]{}, anti[64]{};
    constexpr LineMaskTable() {
        for (int c = 0; c < 64; ++c) {
            const int r = c >> 3, f = c & 7;
            for (int t = 0; t < 64; ++t) {
                if (t == c) continue;
                const int tr = t >> 3, tf = t & 7;
                if (tr - r == tf - f) diagonal[c] |= std::uint64_t{1} << t;
                if (tr - r == f - tf) anti[c] |= std::uint64_t{1} << t;
            }
        }
    }
};
constexpr LineMaskTable kLineMasks{};

// The attacks along one line, looked up by the slider's place on the line and
// the six inner cells of the line's occupancy (the end cells never block
// anything beyond them). A line's occupied cells are gathered into those six
// bits by one product: no two of its cells share a file (a diagonal) or a
// rank (a file), so the product's partial sums land apart.
//
// Along a rank: by the slider's file, the bits of the rank (file 0 lowest),
// and those bits repeated on every rank, for a diagonal to keep its own.
// Along the a-file: by the slider's rank; bit b of the index is rank 6 - b.
struct LineAttackTable {
    unsigned char rank[8][64]{};
    std::uint64_t everyRank[8][64]{};
    std::uint64_t aFile[8][64]{};
    constexpr LineAttackTable() {
        for (int f = 0; f < 8; ++f)
            for (int o = 0; o < 64; ++o) {
                const unsigned occ = static_cast<unsigned>(o) << 1;
                unsigned a = 0;
                for (int t = f + 1; t < 8; ++t) {
                    a |= 1u << t;
                    if (occ & (1u << t)) break;
                }
                for (int t = f - 1; t >= 0; --t) {
                    a |= 1u << t;
                    if (occ & (1u << t)) break;
                }
                rank[f][o] = static_cast<unsigned char>(a);
                everyRank[f][o] = 0x0101010101010101ull * a;
            }
        for (int r = 0; r < 8; ++r)
            for (int o = 0; o < 64; ++o) {
                auto occupied = [&](int t) { return t >= 1 && t <= 6 && ((o >> (6 - t)) & 1) != 0; };
                std::uint64_t a = 0;
                for (int t = r + 1; t < 8; ++t) {
                    a |= std::uint64_t{1} << (t * 8);
                    if (occupied(t)) break;
                }
                for (int t = r - 1; t >= 0; --t) {
                    a |= std::uint64_t{1} << (t * 8);
                    if (occupied(t)) break;
                }
                aFile[r][o] = a;
            }
    }
};
constexpr LineAttackTable kLineAttacks{};

// The cells a line piece on cell c attacks along a line, up to and
// including the first occupied cell in each direction. (Products and table
// reads only: the board's browser build has no byte swap or bit scan to
// spare.)
inline std::uint64_t DiagonalAttacks(int c, std::uint64_t occupied, std::uint64_t line) {
    return line & kLineAttacks.everyRank[c & 7][((line & occupied) * 0x0202020202020202ull) >> 58];
}
inline std::uint64_t RankAttacks(int c, std::uint64_t occupied) {
    const int shift = c & 56;
    return static_cast<std::uint64_t>(kLineAttacks.rank[c & 7][(occupied >> (shift + 1)) & 63]) << shift;
}
inline std::uint64_t FileAttacks(int c, std::uint64_t occupied) {
    const std::uint64_t onFile = (occupied >> (c & 7)) & 0x0101010101010101ull;
    return kLineAttacks.aFile[c >> 3][(onFile * 0x0080402010080402ull) >> 58] << (c & 7);
}
inline std::uint64_t BishopAttacks(int c, std::uint64_t occupied) {
    return DiagonalAttacks(c, occupied, kLineMasks.diagonal[c]) | DiagonalAttacks(c, occupied, kLineMasks.anti[c]);
}
inline std::uint64_t RookAttacks(int c, std::uint64_t occupied) { return FileAttacks(c, occupied) | RankAttacks(c, occupied); }

// A line step (-17 ... 17) -> its kQueen index, by step + 17.
struct LineOfStepTable {
    int v[35]{};
    constexpr LineOfStepTable() {
        for (int d = 0; d < 8; ++d) v[kQueen[d] + 17] = d;
    }
};
constexpr LineOfStepTable kLineOfStep{};

// A step from one square to another (target - start + 119) -> its place in
// the mover's own order: kKnight's for a knight's step, kQueen's for a step
// along a line (the king's steps and the line pieces' lines; the bishop's
// and the rook's lines stand in kQueen's order too).
struct StepOrderTable {
    unsigned char v[239]{};
    constexpr StepOrderTable() {
        for (int d = 0; d < 8; ++d)
            for (int k = 1; k <= 7; ++k) v[kQueen[d] * k + 119] = static_cast<unsigned char>(d);
        for (int d = 0; d < 8; ++d) v[kKnight[d] + 119] = static_cast<unsigned char>(d);
    }
};
constexpr StepOrderTable kStepOrder{};

// The captures of a knight, line piece or king on square i, captures the
// cells of the enemy pieces it attacks, in the order Walk gives them: one
// capture at most per step or line, so each is placed by its step and handed
// out in the order of the steps.
inline void PieceCaptures(const Piece* board, bool us, int i, char type, std::uint64_t captures, MoveList& out) {
    if ((captures & (captures - 1)) == 0) {
        const int t = To128(__builtin_ctzll(captures));
        out.push_back(Move{us, i, t, MoveType::Capture, '\0', board[t].Type, type});
        return;
    }
    int targets[8];
    unsigned steps = 0;
    for (; captures; captures &= captures - 1) {
        const int t = To128(__builtin_ctzll(captures));
        const int d = kStepOrder.v[t - i + 119];
        targets[d] = t;
        steps |= 1u << d;
    }
    for (; steps; steps &= steps - 1) {
        const int t = targets[__builtin_ctz(steps)];
        out.push_back(Move{us, i, t, MoveType::Capture, '\0', board[t].Type, type});
    }
}

constexpr std::array<int, 239> MakeAttacks() {
    std::array<int, 239> t{};
    for (int d : {15, 17, -15, -17}) t[d + 119] |= 1;
    for (int d : kKnight) t[d + 119] |= 2;
    for (int dir : {15, 17, -15, -17})
        for (int k = 1; k <= 7; ++k) t[dir * k + 119] |= 4 | 16;
    for (int dir : {16, 1, -16, -1})
        for (int k = 1; k <= 7; ++k) t[dir * k + 119] |= 8 | 16;
    for (int d : {1, -1, 15, -15, 16, -16, 17, -17}) t[d + 119] |= 32;
    return t;
}

constexpr std::array<int, 239> MakeLines() {
    std::array<int, 239> t{};
    for (int dir : {15, 17, -15, -17, 16, 1, -16, -1})
        for (int k = 1; k <= 7; ++k) t[dir * k + 119] = -dir;
    return t;
}

}  // namespace
