#include "ai/ChessAIMng.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "engine/Log.h"
#include "rules/MoveType.h"
#include "storage/GameData.h"

namespace {

constexpr double kPawnEval[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {5, 5, 5, 5, 5, 5, 5, 5},
    {1, 1, 2, 3, 3, 2, 1, 1},
    {0.5, 0.5, 1, 2.5, 2.5, 1, 0.5, 0.5},
    {0, 0, 0, 2, 2, 0, 0, 0},
    {0.5, -0.5, -1, 0, 0, -1, -0.5, 0.5},
    {0.5, 1, 1, -2, -2, 1, 1, 0.5},
    {0, 0, 0, 0, 0, 0, 0, 0},
};
constexpr double kKnightEval[8][8] = {
    {-5, -4, -3, -3, -3, -3, -4, -5},
    {-4, -2, 0, 0, 0, 0, -2, -4},
    {-3, 0, 1, 1.5, 1.5, 1, 0, -3},
    {-3, 0.5, 1.5, 2, 2, 1.5, 0.5, -3},
    {-3, 0, 1.5, 2, 2, 1.5, 0, -3},
    {-3, 0.5, 1, 1.5, 1.5, 1, 0.5, -3},
    {-4, -2, 0, 0.5, 0.5, 0, -2, -4},
    {-5, -4, -3, -3, -3, -3, -4, -5},
};
constexpr double kBishopEval[8][8] = {
    {-2, -1, -1, -1, -1, -1, -1, -2},
    {-1, 0, 0, 0, 0, 0, 0, -1},
    {-1, 0, 0.5, 1, 1, 0.5, 0, -1},
    {-1, 0.5, 0.5, 1, 1, 0.5, 0.5, -1},
    {-1, 0, 1, 1, 1, 1, 0, -1},
    {-1, 1, 1, 1, 1, 1, 1, -1},
    {-1, 0.5, 0, 0, 0, 0, 0.5, -1},
    {-2, -1, -1, -1, -1, -1, -1, -2},
};
constexpr double kRookEval[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0.5, 1, 1, 1, 1, 1, 1, 0.5},
    {-0.5, 0, 0, 0, 0, 0, 0, -0.5},
    {-0.5, 0, 0, 0, 0, 0, 0, -0.5},
    {-0.5, 0, 0, 0, 0, 0, 0, -0.5},
    {-0.5, 0, 0, 0, 0, 0, 0, -0.5},
    {-0.5, 0, 0, 0, 0, 0, 0, -0.5},
    {0, 0, 0, 0.5, 0.5, 0, 0, 0},
};
// Not symmetric left to right in rows 4 to 6.
constexpr double kQueenEval[8][8] = {
    {-2, -1, -1, -0.5, -0.5, -1, -1, -2},
    {-1, 0, 0, 0, 0, 0, 0, -1},
    {-1, 0, 0.5, 0.5, 0.5, 0.5, 0, -1},
    {-0.5, 0, 0.5, 0.5, 0.5, 0.5, 0, -0.5},
    {0, 0, 0.5, 0.5, 0.5, 0.5, 0, -0.5},
    {-1, 0.5, 0.5, 0.5, 0.5, 0.5, 0, -1},
    {-1, 0, 0.5, 0, 0, 0, 0, -1},
    {-2, -1, -1, -0.5, -0.5, -1, -1, -2},
};
constexpr double kKingEval[8][8] = {
    {-3, -4, -4, -5, -5, -4, -4, -3},
    {-3, -4, -4, -5, -5, -4, -4, -3},
    {-3, -4, -4, -5, -5, -4, -4, -3},
    {-3, -4, -4, -5, -5, -4, -4, -3},
    {-2, -3, -3, -4, -4, -3, -3, -2},
    {-1, -2, -2, -2, -2, -2, -2, -1},
    {2, 2, 0, 0, 0, 0, 2, 2},
    {2, 3, 1, 0, 0, 1, 3, 2},
};

constexpr const char* kKinds = "pnbrqk";
constexpr int kBaseValues[6] = {10, 30, 30, 50, 90, 900};

// Index of a kind letter in "pnbrqk", -1 for anything else.
struct KindIndex {
    signed char index[256];
    constexpr KindIndex() : index() {
        for (int i = 0; i < 256; ++i) index[i] = -1;
        for (int k = 0; k < 6; ++k) index[static_cast<unsigned char>(kKinds[k])] = static_cast<signed char>(k);
    }
    int operator()(char c) const { return index[static_cast<unsigned char>(c)]; }
};
constexpr KindIndex kKindIndex;

int KindOrThrow(char type) {
    int k = kKindIndex(type);
    if (k < 0) throw std::out_of_range(std::string("unknown piece letter '") + type + "'");
    return k;
}

constexpr int kWindow = 10000;
constexpr int kMateBound = 9000;
constexpr int kPvBonus = 10000000;
constexpr int kOrderBase = 1000000;

}  // namespace

// ---- ValuedMove ------------------------------------------------------------

ValuedMove::ValuedMove(const Move& m, const int (&history)[128][128]) : move(m) {
    if (m.moveType & MoveType::Capture) {
        int v = ChessAIMng::GetPieceValue(m.CapturePiece);
        score = kOrderBase + v * 10 - v;
    } else if (m.moveType & MoveType::Promotion) {
        score = kOrderBase + ChessAIMng::GetPieceValue(m.promotion) * 10;
    } else {
        score = history[m.from][m.to];
    }
}

// ---- construction ------------------------------------------------------------

ChessAIMng& ChessAIMng::Instance() {
    // The engine is made first, so it outlives the computer player and the
    // worker is joined before the position goes away.
    static ChessAIMng* instance = [] {
        ChessMng::Instance();
        GameData::Instance();
        static ChessAIMng player;
        return &player;
    }();
    return *instance;
}

ChessAIMng::ChessAIMng() : chessMng(&ChessMng::Instance()), gameData(nullptr) { Construct(); }

ChessAIMng::ChessAIMng(ChessMng& engine, GameData& data) : chessMng(&engine), gameData(&data) { Construct(); }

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
                halfUnits[color][k][i] = static_cast<std::int32_t>(v * 2);
            }
}

ChessAIMng::~ChessAIMng() {
    if (worker.joinable()) {
        ForceQuit.store(true, std::memory_order_release);
        worker.join();
    }
}

GameData& ChessAIMng::Data() const { return gameData ? *gameData : GameData::Instance(); }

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

int ChessAIMng::HalfUnitSum() const {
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
        if (p.Color)
            sum2 += halfUnits[0][k][i];
        else
            sum2 -= halfUnits[1][k][i];
    }
    return chessMng->Turn ? sum2 : -sum2;
}

double ChessAIMng::EvaluateBoard() const { return HalfUnitSum() / 2.0; }

// Integer division truncates toward zero, like the cast of the double.
int ChessAIMng::EvaluateBoardInt() const { return HalfUnitSum() / 2; }

// ---- starting a search ---------------------------------------------------------

int ChessAIMng::DifficultyIndex() const {
    // A stored level outside 1..5 (a damaged record) plays as the nearest level.
    return std::clamp(Data().Difficulty(), 1, 5) - 1;
}

void ChessAIMng::GetMove(float timeLimited, bool isCom) {
    if (thinking.load(std::memory_order_acquire)) {
        eng::Log::Error("ChessAIMng.GetMove called while a search is running");
        return;
    }
    timeStep = timeLimited;
    IsWhite = Data().PlayerColor() != isCom;
    SyncClock();
    startTime = IsWhite ? Data().Timer1 : Data().Timer2;
    int depth = 3;
    if (isCom) {
        depth = DepthSet[DifficultyIndex()];
        if (depth == 0) {
            GetRandomMove();
            return;
        }
    }
    GetNextMove(depth);
}

void ChessAIMng::GetRandomMove() {
    MoveList legal = chessMng->GetMove(true, -1);
    if (legal.empty()) {
        resultMove = Move::Empty();
        return;
    }
    std::uniform_int_distribution<int> pick(0, static_cast<int>(legal.size()) - 1);
    resultMove = legal[static_cast<std::size_t>(pick(random))];
}

void ChessAIMng::ResetData() {
    ply = 0;
    for (int from = 0; from < 128; ++from) {
        if (from & 0x88) continue;
        for (int to = 0; to < 128; ++to)
            if (!(to & 0x88)) heuristicHistory[from][to] = 0;
    }
    for (auto& row : recordMoves)
        for (auto& m : row) m = Move::Empty();
    for (int& n : pvLength) n = 0;
}

void ChessAIMng::GetNextMove(int depth) {
    if (thinking.load(std::memory_order_acquire)) {
        eng::Log::Error("ChessAIMng.GetNextMove called while a search is running");
        return;
    }
    // The previous worker has cleared thinking; wait until its thread is gone.
    Join();
    ResetData();
    unlimited = Data().TimerSetting() == 1;
    qsearchLimit = QSearchPly[DifficultyIndex()];
    SyncClock();
    thinking.store(true, std::memory_order_release);
    FenBackup = chessMng->GenerateFEN();
    HistoryBackup.assign(chessMng->History.rbegin(), chessMng->History.rend());
    Data().HashDictRestore = chessMng->GetHashDicttoString();
    Data().HashRestore = chessMng->CurrentHash;
    depth = std::clamp(depth, 1, MaxDepth);
    try {
        worker = std::thread([this, depth] {
            try {
                Think(depth);
            } catch (const std::exception& e) {
                // A damaged position (a letter the tables do not know, a
                // repetition entry missing on take-back): no move, and the
                // caller restores from the backup.
                eng::Log::Error(std::string("ChessAIMng search failed: ") + e.what());
                resultMove = Move::Empty();
                thinking.store(false, std::memory_order_release);
            }
        });
    } catch (const std::system_error& e) {
        // No thread to be had: search on this thread rather than never answer.
        eng::Log::Error(std::string("ChessAIMng could not start its thread: ") + e.what());
        Think(depth);
    }
}

void ChessAIMng::SyncClock() {
    clockWhite.store(Data().Timer1, std::memory_order_release);
    clockBlack.store(Data().Timer2, std::memory_order_release);
}

void ChessAIMng::Join() {
    if (worker.joinable()) worker.join();
}

void ChessAIMng::RestoreFromBackup() {
    if (thinking.load(std::memory_order_acquire)) {
        eng::Log::Error("ChessAIMng.RestoreFromBackup called while a search is running");
        return;
    }
    Join();
    chessMng->Load(FenBackup);
    const GameData& data = Data();
    chessMng->CurrentHash = data.HashRestore;
    if (data.HashDictRestore) chessMng->LoadHashDictfromString(*data.HashDictRestore);
    for (auto it = HistoryBackup.rbegin(); it != HistoryBackup.rend(); ++it) chessMng->History.push_back(*it);
}

// ---- the worker ------------------------------------------------------------------

bool ChessAIMng::CheckTimeOut() {
    if (ForceQuit.load(std::memory_order_acquire)) {
        searchStopped = true;
        return true;
    }
    if (unlimited) return false;
    float now = IsWhite ? clockWhite.load(std::memory_order_acquire) : clockBlack.load(std::memory_order_acquire);
    if (startTime - now >= timeStep) {
        searchStopped = true;
        return true;
    }
    return false;
}

void ChessAIMng::Think(int depth) {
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
    int count = static_cast<int>(list.size());
    ValuedMove* vm = valued[0];
    for (int i = 0; i < count; ++i) vm[i] = ValuedMove(list[static_cast<std::size_t>(i)], heuristicHistory);
    QuickSortMoveList(vm, 0, count - 1);
    for (int i = count - 1; i >= 0; --i) {
        if (chessMng->ExecuteMove(vm[i].move, true)) {
            chessMng->UndoMove();
            return vm[i].move;
        }
    }
    return Move::Empty();
}

int ChessAIMng::Negamax(int alpha, int beta, int depth) {
    ++nodes;
    if (CheckTimeOut()) return -kWindow;
    if (depth == 0) return QuiescenceSearch(alpha, beta);
    pvLength[ply] = ply;
    if (chessMng->ThreefoldRepeat()) return 0;
    if (ply > 30) return EvaluateBoardInt();
    const int inCheck = chessMng->CheckKingAttacked(chessMng->Turn) ? 1 : 0;

    MoveList& list = genList[ply];
    chessMng->GetMove(false, -1, list);
    const int count = static_cast<int>(list.size());
    ValuedMove* vm = valued[ply];
    for (int i = 0; i < count; ++i) vm[i] = ValuedMove(list[static_cast<std::size_t>(i)], heuristicHistory);
    if (followPV) SortPV(vm, count);
    QuickSortMoveList(vm, 0, count - 1);

    bool searched = false;
    for (int i = count - 1; i >= 0 && !CheckTimeOut(); --i) {
        const Move move = vm[i].move;
        if (!chessMng->ExecuteMove(move, true)) continue;
        if (ply == 0 && rootFirstLegal.IsEmpty()) rootFirstLegal = move;
        ++ply;
        int g = Negamax(-beta, -alpha, depth + inCheck - 1);
        if (!ForceQuit.load(std::memory_order_acquire)) chessMng->UndoMove();
        --ply;
        searched = true;
        if (-g > alpha) {
            alpha = -g;
            heuristicHistory[move.from][move.to] += depth + inCheck;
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
    pvLength[ply] = ply;
    if (ply >= qsearchLimit) return EvaluateBoardInt();
    const int stand = EvaluateBoardInt();
    if (stand >= beta) return beta;
    alpha = std::max(alpha, stand);

    MoveList& list = genList[ply];
    chessMng->GetAttackMove(false, list);
    const int count = static_cast<int>(list.size());
    ValuedMove* vm = valued[ply];
    for (int i = 0; i < count; ++i) vm[i] = ValuedMove(list[static_cast<std::size_t>(i)], heuristicHistory);
    if (followPV) SortPV(vm, count);
    if (count == 0) return alpha;
    QuickSortMoveList(vm, 0, count - 1);

    for (int i = count - 1; i >= 0 && !CheckTimeOut(); --i) {
        const Move move = vm[i].move;
        if (!chessMng->ExecuteMove(move, true)) continue;
        ++ply;
        int c = QuiescenceSearch(-beta, -alpha);
        if (!ForceQuit.load(std::memory_order_acquire)) chessMng->UndoMove();
        --ply;
        if (-c > alpha) {
            if (-c >= beta) return beta;
            alpha = -c;
            RecordLine(move);
        }
    }
    return alpha;
}

void ChessAIMng::RecordLine(const Move& move) {
    recordMoves[ply][ply] = move;
    for (int j = ply + 1; j < pvLength[ply + 1]; ++j) recordMoves[ply][j] = recordMoves[ply + 1][j];
    pvLength[ply] = pvLength[ply + 1];
}

// ---- ordering ------------------------------------------------------------------------

void ChessAIMng::SortPV(ValuedMove* moveList, int count) {
    followPV = false;
    const Move& pv = recordMoves[0][ply];
    for (int i = 0; i < count; ++i) {
        if (moveList[i].move == pv) {
            moveList[i].score += kPvBonus;
            followPV = true;
            return;
        }
    }
}

void ChessAIMng::QuickSortMoveList(ValuedMove* array, int low, int high) {
    while (low < high) {
        int p = SortUnit(array, low, high);
        QuickSortMoveList(array, low, p - 1);
        low = p + 1;
    }
}

int ChessAIMng::SortUnit(ValuedMove* array, int low, int high) {
    const ValuedMove pivot = array[low];
    while (low < high) {
        while (low < high && array[high].score >= pivot.score) --high;
        array[low] = array[high];
        while (low < high && array[low].score <= pivot.score) ++low;
        array[high] = array[low];
    }
    array[low] = pivot;
    return low;
}
