// The computer player's search keeps its evaluation incrementally, orders on
// small keys and hands out the best moves before sorting. This test plays the
// search written out plainly, step by step as the algorithm states it (full
// board count at every leaf, a ValuedMove array per node, the partition sort
// without shortcuts), and demands the same move, score and node count.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "GamePositions.h"
#include "StatedSort.h"
#include "ai/ChessAIMng.h"
#include "context/GameSearchInputs.h"
#include "ai/ValuedMove.h"
#include "rules/ChessMng.h"
#include "rules/MoveType.h"
#include "storage/GameData.h"

namespace {

// Think deepens one ply at a time over a shared ply counter. Negamax searches all moves and hands
// over to Quiescence at depth 0. Both take their move order from Ordered and pass the best line up
// through Record. The line and history table left by one iteration order the moves of the next, so
// they are cleared only at the start of Think.
class PlainSearch {
public:
    PlainSearch(ChessMng& e, ChessAIMng& eval, int qplies) : engine(e), values(eval), qsearchPly(qplies) {}

    Move best{};
    int score = 0;
    std::uint64_t nodes = 0;

    void Think(int depth) {
        for (auto& row : history)
            for (int& h : row) h = 0;
        for (auto& row : line)
            for (Move& m : row) m = Move::Empty();
        for (int& n : length) n = 0;
        ply = 0;
        for (int i = 1; i <= depth; ++i) {
            followPV = true;
            score = Negamax(-10000, 10000, i);
            // A score beyond 9000 either way is a forced mate, so deeper iterations are skipped. A
            // mate at full move 30 scores 9970.
            if (score < -9000 || score > 9000) break;
        }
        best = line[0][0];
    }

private:
    int Eval() const {
        double sum = 0;
        for (int i = 0; i < 128; ++i) {
            // Squares use 0x88 numbering: an index with bit 3 or bit 7 set lies off the board.
            if (i & 0x88) continue;
            const Piece p = engine.Board[static_cast<std::size_t>(i)];
            if (!p) continue;
            sum += p.Color ? values.GetPieceValue(p, i) : -values.GetPieceValue(p, i);
        }
        // The sign is applied before the cast, which cuts toward zero: 12.7 gives 12 for White to
        // move and -12 for Black.
        return static_cast<int>(engine.Turn ? sum : -sum);
    }

    // The result ascends by score, so callers walk it from the back.
    std::vector<ValuedMove> Ordered(const MoveList& moves) {
        std::vector<ValuedMove> list;
        for (const Move& m : moves) list.emplace_back(m, history);
        if (followPV) {
            // Once a node lacks the line's move the flag stays false, and only Think's next
            // iteration sets it again.
            followPV = false;
            for (auto& v : list) {
                if (v.move == line[0][ply]) {
                    v.score += 10000000;
                    followPV = true;
                    break;
                }
            }
        }
        if (!list.empty()) StatedSort(list, 0, static_cast<int>(list.size()) - 1);
        return list;
    }

    // Needs ply back at the parent's value and the child's length already set. With ply 1 and
    // length[2] = 4, m goes to column 1, columns 2 and 3 come from row 2, and length[1] becomes 4.
    void Record(const Move& m) {
        line[ply][ply] = m;
        for (int i = ply + 1; i < length[ply + 1]; ++i) line[ply][i] = line[ply + 1][i];
        length[ply] = length[ply + 1];
    }

    int Negamax(int alpha, int beta, int depth) {
        // Tested before the count, so a depth-0 node is counted once, in Quiescence.
        if (depth == 0) return Quiescence(alpha, beta);
        ++nodes;
        length[ply] = ply;
        if (engine.ThreefoldRepeat()) return 0;
        // Check extensions can hold depth level, so this bound keeps Negamax within the 32 rows of
        // line and length.
        if (ply > 30) return Eval();
        const int inCheck = engine.CheckKingAttacked(engine.Turn) ? 1 : 0;
        std::vector<ValuedMove> list = Ordered(engine.GetMove(false, -1));
        bool searched = false;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            // A refused move is skipped without an undo and leaves searched false. If all are
            // refused, the node is mate or stalemate.
            if (!engine.ExecuteMove(it->move, true)) continue;
            ++ply;
            int g = Negamax(-beta, -alpha, depth + inCheck - 1);
            engine.UndoMove();
            --ply;
            searched = true;
            if (-g > alpha) {
                alpha = -g;
                // A move that cuts off also earns history, but it is not recorded in the line.
                history[it->move.from][it->move.to] += depth + inCheck;
                if (alpha >= beta) return beta;
                Record(it->move);
            }
        }
        // A cutoff returns before this fifty-move test, and mate takes precedence over it.
        if (searched) return engine.HalfRound >= 100 ? 0 : alpha;
        // Adding the full move number makes a later mate less bad for the mated side: -9970 at
        // move 30, -9969 at move 31.
        return inCheck ? engine.Round - 10000 : 0;
    }

    int Quiescence(int alpha, int beta) {
        ++nodes;
        length[ply] = ply;
        // The limit counts plies from the root, not from where the capture search began.
        if (ply >= qsearchPly) return Eval();
        int stand = Eval();
        if (stand >= beta) return beta;
        // The side to move may decline every capture, so the standing evaluation is a lower bound.
        // Mate is not detected here.
        alpha = std::max(alpha, stand);
        std::vector<ValuedMove> list = Ordered(engine.GetAttackMove(false));
        if (list.empty()) return alpha;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (!engine.ExecuteMove(it->move, true)) continue;
            ++ply;
            int c = Quiescence(-beta, -alpha);
            engine.UndoMove();
            --ply;
            if (-c > alpha) {
                if (-c >= beta) return beta;
                alpha = -c;
                Record(it->move);
            }
        }
        return alpha;
    }

    ChessMng& engine;
    const ChessAIMng& values;
    int qsearchPly;
    int history[128][128]{};
    Move line[32][32]{};
    int length[32]{};
    bool followPV = false;
    int ply = 0;
};

#if defined(__SANITIZE_THREAD__)
// Under ThreadSanitizer the point is the thread, not the exactness: a few
// positions at the lower levels keep the run short.
constexpr int kEvery = 7, kTopLevel = 3, kTopEvery = 1000;
#else
// Every position at levels 2 to 4, every seventh at level 5.
constexpr int kEvery = 1, kTopLevel = 4, kTopEvery = 7;
#endif

TEST(ReferenceSearch, SameMoveScoreAndNodesOverRealPositions) {
    auto engine = std::make_unique<ChessMng>();
    auto data = std::make_unique<GameData>();
    auto ai = std::make_unique<ChessAIMng>(*engine);
    auto plainEngine = std::make_unique<ChessMng>();
    int index = 0;
    for (const char* fen : kGamePositions) {
        const int at = index++;
        if (at % kEvery != 0) continue;
        const int top = at % kTopEvery == 0 ? 5 : kTopLevel;
        for (int level = 2; level <= top; ++level) {
            engine->GameStart(fen);
            data->SetTimerSetting(1);
            data->SetDifficulty(level);
            // The computer gets the side to move, the same side PlainSearch searches for.
            data->SetPlayerColor(!engine->Turn);
            ai->GetMove(GameSearchInputs(*data, true, 0));
            while (ai->thinking.load(std::memory_order_acquire))
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            // The results are read only after the worker has cleared thinking and been joined.
            ai->Join();

            plainEngine->GameStart(fen);
            // A separate engine keeps the two searches apart. Only the piece values and the level
            // tables are shared, so a wrong piece value would not show up here.
            PlainSearch plain(*plainEngine, *ai, ChessAIMng::QSearchPly[level - 1]);
            plain.Think(ChessAIMng::DepthSet[level - 1]);
            EXPECT_TRUE(ai->resultMove.SameFields(plain.best))
                << fen << " level " << level << ": " << ai->resultMove.ToCoordinate() << " vs "
                << plain.best.ToCoordinate();
            EXPECT_EQ(ai->lastScore, plain.score) << fen << " level " << level;
            EXPECT_EQ(ai->nodes, plain.nodes) << fen << " level " << level;
        }
    }
}

}  // namespace
