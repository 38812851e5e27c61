#include "ai/ChessAIMng.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

#include "ai/ChessAIMngTables.h"
#include "engine/Invariant.h"
#include "engine/Log.h"
#include "rules/MoveType.h"

// ---- construction ------------------------------------------------------------

namespace {
ChessAIMng* g_installed = nullptr;
}

ChessAIMng& ChessAIMng::Instance() {
    if (!g_installed) eng::NoneInstalled("ChessAIMng");
    return *g_installed;
}

void ChessAIMng::Install(ChessAIMng* player) { g_installed = player; }

ChessAIMng::ChessAIMng(ChessMng& engine) : chessMng(&engine) { Construct(); }

void ChessAIMng::Construct() {
    const double (*tables[6])[8] = {kPawnEval, kKnightEval, kBishopEval, kRookEval, kQueenEval, kKingEval};
    double (*fields[6])[8] = {_pawnEvalWhite, _knightEval, _bishopEvalWhite, _rookEvalWhite, _queenEval,
                              _kingEvalWhite};
    for (int k = 0; k < 6; ++k)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) fields[k][r][c] = tables[k][r][c];
    for (int color = 0; color < 2; ++color)
        for (int k = 0; k < 6; ++k)
            for (int i = 0; i < 128; ++i) {
                if (i & 0x88) continue;
                double v = GetPieceValue(Piece(color == 0, kKinds[k]), i);
                const auto half = static_cast<std::int32_t>(v * 2);
                halfUnits[color][k][i] = color == 0 ? half : -half;
            }
    for (int color = 0; color < 2; ++color) {
        for (auto& row : moverRows[color]) row = nullptr;
        for (auto& row : takenRows[color]) row = nullptr;
        for (int k = 0; k < 6; ++k) {
            const auto letter = static_cast<unsigned char>(kKinds[k]);
            moverRows[color][letter] = takenRows[color][letter] = halfUnits[color][k];
        }
        takenRows[color][0] = halfUnits[color][kNothingRow];
    }
    for (const auto& rows : halfUnits)
        for (int k = 0; k < 6; ++k) {
            int low = 0, high = 0;
            for (int i = 0; i < 128; ++i) {
                if (i & 0x88) continue;
                low = i == 0 ? rows[k][i] : std::min(low, rows[k][i]);
                high = i == 0 ? rows[k][i] : std::max(high, rows[k][i]);
            }
            quietGainBound = std::max(quietGainBound, high - low);
        }
}

// ---- evaluation --------------------------------------------------------------

int ChessAIMng::GetPieceValue(char pieceType) { return kBaseValues[KindOrThrow(pieceType)]; }

double ChessAIMng::GetPieceValue(Piece piece, int index) const {
    int k = KindOrThrow(piece.Type);
    const double (*tables[6])[8] = {_pawnEvalWhite, _knightEval, _bishopEvalWhite, _rookEvalWhite, _queenEval,
                                    _kingEvalWhite};
    int row = piece.Color ? 7 - (index >> 4) : (index >> 4);
    int column = index & 15;
    return kBaseValues[k] + tables[k][row][column];
}

int ChessAIMng::WhiteHalfUnits() const {
    // Every entry is a multiple of 0.5, so the sum in half units is exact and
    // equals the sum of the doubles; white counts up, black down.
    int sum2 = 0;
    const auto& board = chessMng->Board;
    for (int i = 0; i < 128; ++i) {
        if (i & 0x88) {
            i += 7;
            continue;
        }
        const Piece p = board[static_cast<std::size_t>(i)];
        if (!p) continue;
        int k = kKindIndex(p.Type);
        if (k < 0) KindOrThrow(p.Type);
        sum2 += halfUnits[p.Color ? 0 : 1][k][i];
    }
    return sum2;
}

int ChessAIMng::HalfUnitSum() const {
    int sum2 = WhiteHalfUnits();
    return chessMng->Turn ? sum2 : -sum2;
}

int ChessAIMng::MoveDelta(const Move& m) const {
    // The change of WhiteHalfUnits() that m makes, from the move's own fields:
    // the mover leaves from for to and takes what the capture flag says. The
    // rows count for white, so the sum changes by their differences as they
    // are, whoever moves. (The letter taken is chosen by a mask, not a branch:
    // captures and other moves come mixed in a list.)
    const int type = m.moveType;
    const int us = m.color ? 0 : 1;
    const std::int32_t* mover = moverRows[us][static_cast<unsigned char>(m.Piece)];
    const unsigned takenLetter =
        static_cast<unsigned char>(m.CapturePiece) & (0u - static_cast<unsigned>((type & MoveType::Capture) != 0));
    const std::int32_t* taken = takenRows[us ^ 1][takenLetter];
    if ((mover == nullptr) | (taken == nullptr)) [[unlikely]]
        ThrowUnknownKind(!mover ? m.Piece : m.CapturePiece);
    int gain = mover[m.to] - mover[m.from] - taken[m.to];
    if (type & (MoveType::Promotion | MoveType::EnPassant | MoveType::KSideCastle | MoveType::QSideCastle))
        [[unlikely]] {
        if (type & MoveType::Promotion)
            gain += halfUnits[us][KindOrThrow(m.promotion)][m.to] - mover[m.to];
        if (type & MoveType::EnPassant) gain -= halfUnits[us ^ 1][0][m.color ? m.to - 16 : m.to + 16];
        if (type & (MoveType::KSideCastle | MoveType::QSideCastle)) {
            const auto rook = Helper::CastlingRookSquares(m.to, (type & MoveType::KSideCastle) != 0);
            gain += halfUnits[us][3][rook.to] - halfUnits[us][3][rook.from];
        }
    }
    return gain;
}

int ChessAIMng::NodeEval() {
    // The evaluation kept along the search path; equal to EvaluateBoardInt().
    const int sum2 = chessMng->Turn ? evalStack[ply] : -evalStack[ply];
    if (checkIncremental && sum2 != HalfUnitSum()) ++incrementalMismatches;
    return sum2 / 2;
}

double ChessAIMng::EvaluateBoard() const { return HalfUnitSum() / 2.0; }

// Integer division truncates toward zero, like the cast of the double.
int ChessAIMng::EvaluateBoardInt() const { return HalfUnitSum() / 2; }

// ---- the worker ------------------------------------------------------------------

bool ChessAIMng::CheckTimeOut() {
    if (ForceQuit.load(std::memory_order_acquire)) {
        searchStopped = true;
        return true;
    }
    if (unlimited) return false;
    float now;
    if (ownClock) {
        // A reading of the time now and then: reading it costs more than a node.
        if (++ownClockCount % kOwnClockEvery != 0) return false;
        now = startTime - std::chrono::duration<float>(std::chrono::steady_clock::now() - ownClockStart).count();
    } else {
        now = IsWhite ? clockWhite.load(std::memory_order_acquire) : clockBlack.load(std::memory_order_acquire);
    }
    if (startTime - now >= timeStep) {
        searchStopped = true;
        return true;
    }
    return false;
}

void ChessAIMng::Think(int depth) {
    historyMax = 0;
    for (int from = 0; from < 128; ++from)
        for (int to = 0; to < 128; ++to) historyMax = std::max(historyMax, heuristicHistory[from][to]);
    nodes = 0;
    lastScore = 0;
    completedDepth = 0;
    searchStopped = false;
    rootFirstLegal = Move::Empty();
    for (int i = 1; i <= depth; ++i) {
        followPV = true;
        int a = Negamax(-kWindow, kWindow, i);
        if (!searchStopped) {
            lastScore = a;
            completedDepth = i;
            if (OnIteration) OnIteration(i, a, nodes, recordMoves[0], pvLength[0]);
        }
        if (a < -kMateBound || a > kMateBound) break;
    }
    // Every move the search made it has taken back, unless it was made to
    // quit (the caller then restores the position from the backup).
    CHESS_INVARIANT(ForceQuit.load(std::memory_order_acquire) ||
                        (ply == 0 && chessMng->History.size() == HistoryBackup.size()),
                    "the search ends on the position it began with");
    Move best = recordMoves[0][0];
    if (best.IsEmpty()) {
        // The budget ran out before a root move raised alpha: answer the first
        // legal move the root would have searched. When no root move was made,
        // the position is still the starting one and can be asked.
        best = rootFirstLegal.IsEmpty() ? FirstLegalInSearchOrder() : rootFirstLegal;
    }
    resultMove = best;
    thinking.store(false, std::memory_order_release);
}

Move ChessAIMng::FirstLegalInSearchOrder() {
    MoveList& list = genList[0];
    chessMng->GetMove(false, -1, list);
    followPV = false;
    MovePicker order(keyStack[0], OrderMoves(list, keyStack[0]), sortScratch, rangeStack[0]);
    for (int i; (i = order.Next()) >= 0;) {
        const Move move = list[static_cast<std::size_t>(i)];
        if (IsRootMove(move) && chessMng->ExecuteMove(move, true)) {
            chessMng->UndoMove();
            return move;
        }
    }
    return Move::Empty();
}

int ChessAIMng::Negamax(int alpha, int beta, int depth) {
    if (CheckTimeOut()) {
        ++nodes;
        return -kWindow;
    }
    // A depth-0 node is the capture search's, which counts it.
    if (depth == 0) return QuiescenceSearch(alpha, beta);
    ++nodes;
    if (ply == 0) evalStack[0] = WhiteHalfUnits();
    pvLength[ply] = ply;
    if (chessMng->ThreefoldRepeat()) return 0;
    if (ply > 30) return NodeEval();
    const int inCheck = chessMng->CheckKingAttacked(chessMng->Turn) ? 1 : 0;
    // In check most moves are refused: tested from the check's answers
    // first, only the legal ones are made.
    ChessMng::KingSafety safety;
    if (inCheck) safety = chessMng->KingSafetyOfPosition();

    MoveList& list = genList[ply];

    // Children of depth 0 are the capture search's. (The root keeps the
    // loop below, which notes its first legal move.)
    const bool capturesBelow = depth + inCheck - 1 == 0;
    if (capturesBelow && ply > 0) return FrontierNode(alpha, beta);
    chessMng->GetMove(false, -1, list);

    MovePicker order(keyStack[ply], OrderMoves(list, keyStack[ply]), sortScratch, rangeStack[ply]);
    bool searched = false;
    for (int i; !CheckTimeOut() && (i = order.Next()) >= 0;) {
        const Move move = list[static_cast<std::size_t>(i)];
        if (ply == 0 && !IsRootMove(move)) continue;
        const int childEval = evalStack[ply] + MoveDelta(move);
        int g;
        if (capturesBelow && AnswersAtOnce(childEval, alpha)) {
            if (!chessMng->LeavesKingSafe(move)) continue;
            if (ply == 0 && rootFirstLegal.IsEmpty()) {
                rootFirstLegal = move;
                if (holdThisSearch && HoldAtRoot(move, false)) return -kWindow;
            }
            g = LeafChild(move, childEval, alpha);
        } else {
            if (inCheck) {
                if (!chessMng->LeavesKingSafe(move, safety)) continue;
                chessMng->ExecuteMove(move, false);
            } else if (!chessMng->ExecuteMove(move, true)) {
                continue;
            }
            if (ply == 0 && rootFirstLegal.IsEmpty()) {
                rootFirstLegal = move;
                if (holdThisSearch && HoldAtRoot(move, true)) return -kWindow;
            }
            evalStack[ply + 1] = childEval;
            ++ply;
            g = Negamax(-beta, -alpha, depth + inCheck - 1);
            if (!ForceQuit.load(std::memory_order_acquire)) chessMng->UndoMove();
            --ply;
        }
        searched = true;
        if (-g > alpha) {
            alpha = -g;
            RaiseHistory(move, depth + inCheck);
            if (alpha >= beta) return beta;
            RecordLine(move);
        }
    }
    if (searched) return chessMng->HalfRound >= 100 ? 0 : alpha;
    return inCheck ? chessMng->Round - kWindow : 0;
}

int ChessAIMng::QuiescenceSearch(int alpha, int beta) {
    ++nodes;
    if (CheckTimeOut()) return -kWindow;
    if (ply == 0) evalStack[0] = WhiteHalfUnits();
    pvLength[ply] = ply;
    if (ply >= qsearchLimit) return NodeEval();
    const int stand = NodeEval();
    if (stand >= beta) return beta;
    alpha = std::max(alpha, stand);

    MoveList& list = genList[ply];
    chessMng->GetAttackMove(false, list);
    return CaptureChildren<false>(list, alpha, beta);
}

void ChessAIMng::RaiseHistory(const Move& move, int by) {
    int& h = heuristicHistory[move.from][move.to];
    h += by;
    historyMax = std::max(historyMax, h);
}

int ChessAIMng::FrontierNode(int alpha, int beta) {
    MoveList& list = genList[ply];
    // While no history score reaches the lowest score of a capture or a
    // promotion, and no line move is lifted, a capture or promotion whose
    // score no other one of them has is first in the order of the whole list.
    int first = -1;
    bool topShared = false;
    if (!followPV && historyMax < kOrderBase) {
        chessMng->GetAttackMove(false, list);
        const int count = static_cast<int>(list.size());
        int best = -1, bestScore = kOrderBase - 1;
        bool alone = false;
        for (int i = 0; i < count; ++i) {
            const int score = OrderScore(list[static_cast<std::size_t>(i)]);
            if (score > bestScore) {
                best = i;
                bestScore = score;
                alone = true;
            } else if (score == bestScore) {
                alone = false;
            }
        }
        if (best >= 0 && alone) first = best;
        // Two captures or promotions share the top: so do two moves of the
        // whole list.
        topShared = best >= 0 && !alone;
    }
    if (first < 0) {
        chessMng->GetMove(false, -1, list);
        return CaptureChildren<true>(list, alpha, beta, -1, false, topShared);
    }
    // The first turn of CaptureChildren's loop, for that move.
    if (CheckTimeOut()) return 0;
    const Move move = list[static_cast<std::size_t>(first)];
    const int half = evalStack[ply] + MoveDelta(move);
    const int after = (chessMng->Turn ? half : -half) / 2;
    bool searched = false;
    int g = 0;
    if (after <= alpha || ply + 1 >= qsearchLimit) {
        searched = chessMng->LeavesKingSafe(move);
        if (searched) g = LeafChild(move, half, alpha);
    } else {
        // (The capture search never asks about repetition: its moves go unhashed.)
        searched = chessMng->ExecuteMoveUnhashed(move, true);
        if (searched) {
            evalStack[ply + 1] = half;
            ++ply;
            g = Negamax(-beta, -alpha, 0);
            if (!ForceQuit.load(std::memory_order_acquire)) chessMng->UndoMove();
            --ply;
        }
    }
    if (searched && -g > alpha) {
        RaiseHistory(move, 1);
        if (-g >= beta) return beta;
        alpha = -g;
        RecordLine(move);
    }
    if (CheckTimeOut()) return searched ? (chessMng->HalfRound >= 100 ? 0 : alpha) : 0;
    // The capture list is the captures, en passant captures and promotions
    // of the whole list in its order: the move is the first-th of those.
    chessMng->GetMove(false, -1, list);
    const int count = static_cast<int>(list.size());
    int at = -1;
    for (int i = 0, seen = 0; i < count; ++i) {
        if (!(list[static_cast<std::size_t>(i)].moveType &
              (MoveType::Capture | MoveType::EnPassant | MoveType::Promotion)))
            continue;
        if (seen++ == first) {
            at = i;
            break;
        }
    }
    if (at < 0 || !(list[static_cast<std::size_t>(at)] == move)) [[unlikely]]
        throw std::logic_error("ChessAIMng: the capture list is not part of the move list");
    return CaptureChildren<true>(list, alpha, beta, at, searched);
}

namespace {
// What a move does besides moving a piece to an empty cell.
constexpr int kNotQuiet =
    MoveType::Capture | MoveType::Promotion | MoveType::EnPassant | MoveType::KSideCastle | MoveType::QSideCastle;
// afterEval of a move whose evaluation after it is known not to be above alpha.
constexpr int kNotAbove = INT_MIN;
}  // namespace

bool ChessAIMng::QuietMovesNotAbove(int alpha) const {
    if (checkIncremental) return false;  // its check wants every child's evaluation
    const int base = chessMng->Turn ? evalStack[ply] : -evalStack[ply];
    return (base + quietGainBound) / 2 <= alpha;
}

void ChessAIMng::WorkOutOneAfter(const Move& move, int base, bool white, bool quietBelow, int* __restrict half,
                                 int* __restrict after) const {
    if (quietBelow && !(move.moveType & kNotQuiet)) {
        *after = kNotAbove;
        return;
    }
    const int h = base + MoveDelta(move);
    *half = h;
    // The child's stand-pat, negated: ChildStand.
    *after = (white ? h : -h) / 2;
}

void ChessAIMng::WorkOutAfter(const MoveList& list, int begin, int end, bool quietBelow) {
    // (Locals: the stores through half and after could otherwise be members
    // of this object for all the compiler knows.)
    int* __restrict half = childHalfUnits[ply];
    int* __restrict after = afterEval[ply];
    const bool white = chessMng->Turn;
    const int base = evalStack[ply];
    const Move* moves = list.data();
    for (int i = begin; i < end; ++i) WorkOutOneAfter(moves[i], base, white, quietBelow, half + i, after + i);
}

int ChessAIMng::WorkOutAfterUntilAbove(const MoveList& list, int& filled, int alpha, int skip, bool quietBelow) {
    int* __restrict half = childHalfUnits[ply];
    int* __restrict after = afterEval[ply];
    const bool white = chessMng->Turn;
    const int base = evalStack[ply];
    const Move* moves = list.data();
    const int count = static_cast<int>(list.size());
    while (filled < count) {
        const int i = filled++;
        WorkOutOneAfter(moves[i], base, white, quietBelow, half + i, after + i);
        if (after[i] > alpha && i != skip) return i;
    }
    return -1;
}

template <bool kFullWidth>
int ChessAIMng::CaptureChildren(const MoveList& list, int alpha, int beta, int handedFirst, bool searched,
                                bool topShared) {
    const int count = static_cast<int>(list.size());
    const int* half = childHalfUnits[ply];
    const int* after = afterEval[ply];
    // The evaluations after the moves, worked out in list order up to the
    // first move not handed out that is above alpha: filled of them. The
    // rest is worked out when it is needed (most such nodes cut off at
    // their first move).
    int filled = 0;
    // Far enough below alpha, the quiet moves' evaluations are not needed
    // (alpha only rises): they are worked out only for moves handed out.
    const bool quietBelow = kFullWidth && QuietMovesNotAbove(alpha);
    // -1: some, how many not yet known.
    int above = WorkOutAfterUntilAbove(list, filled, alpha, handedFirst, quietBelow) >= 0 ? -1 : 0;
    // At the ply limit every child answers its evaluation.
    const bool atLimit = ply + 1 >= qsearchLimit;
    unsigned char* handed = nullptr;
    if (handedFirst >= 0 || above != 0) {
        handed = handedOut[ply];
        std::memset(handed, 0, list.size());
        if (handedFirst >= 0) handed[handedFirst] = 1;
    }
    if (above == 0) {
        // What ordering the list would do to followPV (SortPV), without the order.
        if (followPV) followPV = PVIndex(list) >= 0;
        return CaptureChildrenEnd<kFullWidth>(CountLeafChildren(list, handed) || searched, alpha);
    }
    MovePicker order(keyStack[ply], OrderMoves(list, keyStack[ply]), sortScratch, rangeStack[ply]);
    if (handedFirst >= 0) order.FirstHandedOut(handedFirst);
    if (topShared) order.TopShared();
    for (int i; !CheckTimeOut() && (i = order.Next()) >= 0;) {
        handed[i] = 1;
        const Move move = list[static_cast<std::size_t>(i)];
        if (i >= filled || (quietBelow && !(move.moveType & kNotQuiet))) WorkOutAfter(list, i, i + 1);
        const bool raises = after[i] > alpha;
        if (above > 0) above -= raises;
        int g;
        if (!raises || atLimit) {
            if (!chessMng->LeavesKingSafe(move)) continue;
            g = LeafChild(move, half[i], alpha);
        } else {
            if (!chessMng->ExecuteMoveUnhashed(move, true)) continue;
            evalStack[ply + 1] = half[i];
            ++ply;
            g = kFullWidth ? Negamax(-beta, -alpha, 0) : QuiescenceSearch(-beta, -alpha);
            if (!ForceQuit.load(std::memory_order_acquire)) chessMng->UndoMove();
            --ply;
        }
        searched = true;
        if (-g > alpha) {
            if (-g >= beta) {
                if constexpr (kFullWidth) RaiseHistory(move, 1);
                return beta;
            }
            alpha = -g;
            if constexpr (kFullWidth) RaiseHistory(move, 1);
            RecordLine(move);
            above = -1;
        }
        if (above < 0) {
            // The moves not handed out above alpha, counted afresh.
            WorkOutAfter(list, filled, count, quietBelow);
            filled = count;
            above = MovesAbove(count, handed, alpha);
        }
        if (above == 0) {
            searched = CountLeafChildren(list, handed) || searched;
            break;
        }
    }
    return CaptureChildrenEnd<kFullWidth>(searched, alpha);
}

template <bool kFullWidth>
int ChessAIMng::CaptureChildrenEnd(bool searched, int alpha) const {
    if constexpr (kFullWidth) return searched ? (chessMng->HalfRound >= 100 ? 0 : alpha) : 0;
    return alpha;
}

int ChessAIMng::MovesAbove(int count, const unsigned char* handed, int alpha) const {
    const int* after = afterEval[ply];
    int n = 0;
    if (handed) {
        for (int i = 0; i < count; ++i) n += (after[i] > alpha) & (handed[i] == 0);
    } else {
        for (int i = 0; i < count; ++i) n += after[i] > alpha;
    }
    return n;
}

bool ChessAIMng::CountLeafChildren(const MoveList& list, const unsigned char* handed) {
    // The loop would look at the clock before each move; the moves counted
    // here take no time worth measuring.
    if (CheckTimeOut()) return false;
    std::uint64_t legal = 0;
    if (checkIncremental) {
        const int count = static_cast<int>(list.size());
        for (int i = 0; i < count; ++i) {
            if (handed && handed[i]) continue;
            const Move& move = list[static_cast<std::size_t>(i)];
            if (!chessMng->LeavesKingSafe(move)) continue;
            ++legal;
            evalStack[ply + 1] = childHalfUnits[ply][i];
            CheckLeafEval(move);
        }
    } else {
        legal = chessMng->CountLeavingKingSafe(list, handed);
    }
    if (legal == 0) return false;
    nodes += legal;
    pvLength[ply + 1] = ply + 1;
    return true;
}

void ChessAIMng::CheckLeafEval(const Move& move) {
    chessMng->ExecuteMove(move, false);
    ++ply;
    NodeEval();
    --ply;
    chessMng->UndoMove();
}

int ChessAIMng::ChildStand(int childEval) const {
    // The child's side to move is the other one.
    return (chessMng->Turn ? -childEval : childEval) / 2;
}

bool ChessAIMng::AnswersAtOnce(int childEval, int alpha) const {
    // The capture search answers at the depth limit, or when standing pat
    // already reaches its beta (this node's -alpha).
    return ply + 1 >= qsearchLimit || ChildStand(childEval) >= -alpha;
}

int ChessAIMng::LeafChild(const Move& move, int childEval, int alpha) {
    // What QuiescenceSearch(-beta, -alpha) one ply down would do, for a child
    // that AnswersAtOnce: the move's legality is known, and the child
    // counts itself, looks at the clock and answers from its evaluation.
    ++nodes;
    if (CheckTimeOut()) return -kWindow;
    pvLength[ply + 1] = ply + 1;
    evalStack[ply + 1] = childEval;
    if (checkIncremental) CheckLeafEval(move);
    const int stand = ChildStand(childEval);
    return ply + 1 >= qsearchLimit ? stand : -alpha;
}

void ChessAIMng::RecordLine(const Move& move) {
    recordMoves[ply][ply] = move;
    for (int j = ply + 1; j < pvLength[ply + 1]; ++j) recordMoves[ply][j] = recordMoves[ply + 1][j];
    pvLength[ply] = pvLength[ply + 1];
}

// ---- ordering ------------------------------------------------------------------------

int ChessAIMng::PVIndex(const MoveList& list) const {
    const Move& pv = recordMoves[0][ply];
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i)
        if (list[static_cast<std::size_t>(i)] == pv) return i;
    return -1;
}

void ChessAIMng::SortPV(const MoveList& list, SortKey* keys) {
    if (!followPV) return;
    const int at = PVIndex(list);
    followPV = at >= 0;
    if (followPV) keys[at].score += kPvBonus;
}

int ChessAIMng::OrderScore(const Move& m) const {
    // ValuedMove::Score, the kinds' scores from tables; one test for the
    // common case, a move that neither takes nor promotes.
    if (!(m.moveType & (MoveType::Capture | MoveType::Promotion))) [[likely]]
        return heuristicHistory[m.from][m.to];
    int score;
    if (m.moveType & MoveType::Capture) {
        score = kCaptureOrder.v[static_cast<unsigned char>(m.CapturePiece)];
        if (score < 0) [[unlikely]]
            ThrowUnknownKind(m.CapturePiece);
    } else {
        score = kPromotionOrder.v[static_cast<unsigned char>(m.promotion)];
        if (score < 0) [[unlikely]]
            ThrowUnknownKind(m.promotion);
    }
    return score;
}

int ChessAIMng::OrderMoves(const MoveList& list, SortKey* keys) {
    // ValuedMove scores and SortPV, on (score, index) keys: the sort then
    // moves eight bytes instead of a whole move.
    const int count = static_cast<int>(list.size());
    const Move* moves = list.data();
    for (int i = 0; i < count; ++i) keys[i] = {OrderScore(moves[i]), i};
    SortPV(list, keys);
    return count;
}
