#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "StatedSort.h"
#include "ai/ChessAIMng.h"
#include "ai/ChessAIMngSort.h"
#include "rules/ChessMng.h"
#include "rules/MoveType.h"
#include "storage/GameData.h"

namespace {

int history[128][128] = {};

Move MakeMove(int from, int to, int type, char captured = '\0', char promotion = '\0', char piece = 'p') {
    Move m;
    m.color = true;
    m.from = from;
    m.to = to;
    m.moveType = type;
    m.CapturePiece = captured;
    m.promotion = promotion;
    m.Piece = piece;
    return m;
}

TEST(ValuedMoveScore, CapturesPromotionsAndHistory) {
    history[52][68] = 7;
    struct Case {
        Move move;
        int score;
    } cases[] = {
        {MakeMove(52, 67, MoveType::Capture, 'q', '\0', 'p'), 1000810},
        {MakeMove(3, 67, MoveType::Capture, 'q', '\0', 'r'), 1000810},
        {MakeMove(3, 67, MoveType::Capture, 'p', '\0', 'q'), 1000090},
        {MakeMove(3, 67, MoveType::Capture, 'k', '\0', 'q'), 1008100},
        {MakeMove(100, 116, MoveType::Normal | MoveType::Promotion, '\0', 'q'), 1000900},
        {MakeMove(100, 116, MoveType::Normal | MoveType::Promotion, '\0', 'n'), 1000300},
        // A capturing promotion is scored by what it takes.
        {MakeMove(100, 117, MoveType::Capture | MoveType::Promotion, 'r', 'q'), 1000450},
        // En passant carries no capture flag: a quiet move by its history.
        {MakeMove(52, 68, MoveType::EnPassant, 'p'), 7},
        {MakeMove(52, 68, MoveType::Normal), 7},
        {MakeMove(6, 21, MoveType::Normal, '\0', '\0', 'n'), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ValuedMove(c.move, history).score, c.score) << c.move.ToString();
    history[52][68] = 0;
}

// Sorts moves with the given scores (named A, B, C, ... in generation order)
// and gives the order the search tries them: from the last element down.
std::string TriedOrder(const std::vector<int>& scores) {
    std::vector<ValuedMove> list;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        ValuedMove v;
        v.move = MakeMove(static_cast<int>(i), static_cast<int>(i) + 16, MoveType::Normal);
        v.score = scores[i];
        list.push_back(v);
    }
    ChessAIMng::QuickSortMoveList(list.data(), 0, static_cast<int>(list.size()) - 1);
    std::string order;
    for (auto it = list.rbegin(); it != list.rend(); ++it) order += static_cast<char>('A' + it->move.from);
    return order;
}

TEST(MoveSort, TiesKeepThePartitionOrder) {
    EXPECT_EQ(TriedOrder({3, 7, 3, 7}), "DBCA");
    EXPECT_EQ(TriedOrder({0, 0, 9, 0}), "CDBA");
    // All equal: the list stays as generated and is tried from the back.
    EXPECT_EQ(TriedOrder({0, 0, 0, 0, 0}), "EDCBA");
    EXPECT_EQ(TriedOrder({5}), "A");
    EXPECT_EQ(TriedOrder({}), "");
    // A longer mixed case, worked through the partition by hand:
    // pivot A(2): [A B C D E F] = 2 5 1 2 9 1.
    EXPECT_EQ(TriedOrder({2, 5, 1, 2, 9, 1}), "EBDACF");
}

TEST(MoveSort, SortUnitPlacesThePivot) {
    std::vector<ValuedMove> list(5);
    const int scores[] = {4, 8, 1, 4, 2};
    for (int i = 0; i < 5; ++i) {
        list[static_cast<std::size_t>(i)].score = scores[i];
        list[static_cast<std::size_t>(i)].move = MakeMove(i, i + 16, MoveType::Normal);
    }
    int p = ChessAIMng::SortUnit(list.data(), 0, 4);
    EXPECT_EQ(list[static_cast<std::size_t>(p)].move.from, 0);
    for (int i = 0; i < p; ++i) EXPECT_LE(list[static_cast<std::size_t>(i)].score, 4);
    for (int i = p + 1; i < 5; ++i) EXPECT_GE(list[static_cast<std::size_t>(i)].score, 4);
}

TEST(MoveSort, PartitionAndSortAgreeWithTheStatedStepsOnRandomScores) {
    // Few distinct scores make many ties, whose order only the exact steps
    // give; lists longer than 64 moves and ranges inside a list as well.
    // The search's (score, index) keys must take the same steps.
    std::mt19937 rng(20261224);
    for (int round = 0; round < 3000; ++round) {
        const int n = 1 + static_cast<int>(rng() % 90);
        const int kinds = 1 + static_cast<int>(rng() % 6);
        std::vector<ValuedMove> list(static_cast<std::size_t>(n));
        std::vector<ChessAIMng::SortKey> keys(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            list[static_cast<std::size_t>(i)].score = static_cast<int>(rng() % static_cast<unsigned>(kinds));
            list[static_cast<std::size_t>(i)].move = MakeMove(i, i, MoveType::Normal);
        }
        const auto resetKeys = [&] {
            for (int i = 0; i < n; ++i) keys[static_cast<std::size_t>(i)] = {list[static_cast<std::size_t>(i)].score, i};
        };
        const auto expectOrder = [&](const std::vector<ValuedMove>& stated, const char* what) {
            for (int i = 0; i < n; ++i) {
                const auto at = static_cast<std::size_t>(i);
                ASSERT_EQ(keys[at].index, stated[at].move.from) << what << ", round " << round << " place " << i;
            }
        };
        const int low = static_cast<int>(rng() % static_cast<unsigned>(n));
        const int high = low + static_cast<int>(rng() % static_cast<unsigned>(n - low));
        std::vector<ValuedMove> stated = list, fast = list;
        const int place = StatedPartition(stated, low, high);
        ASSERT_EQ(ChessAIMng::SortUnit(fast.data(), low, high), place);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(fast[static_cast<std::size_t>(i)].move.from, stated[static_cast<std::size_t>(i)].move.from)
                << "partition, round " << round << " place " << i;
        resetKeys();
        ASSERT_EQ(Partition(keys.data(), low, high), place);
        expectOrder(stated, "key partition");

        stated = list;
        fast = list;
        StatedSort(stated, 0, n - 1);
        ChessAIMng::QuickSortMoveList(fast.data(), 0, n - 1);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(fast[static_cast<std::size_t>(i)].move.from, stated[static_cast<std::size_t>(i)].move.from)
                << "sort, round " << round << " place " << i;
        resetKeys();
        std::vector<int> scratch(static_cast<std::size_t>(n));
        QuickSort(keys.data(), 0, n - 1, scratch.data());
        expectOrder(stated, "key sort");
    }
}

TEST(MoveSort, PrincipalVariationMoveGoesFirst) {
    auto engine = std::make_unique<ChessMng>();
    auto data = std::make_unique<GameData>();
    auto ai = std::make_unique<ChessAIMng>(*engine);
    ai->ply = 1;
    ai->recordMoves[0][1] = MakeMove(2, 18, MoveType::Normal);
    MoveList list;
    list.push_back(MakeMove(1, 17, MoveType::Normal));
    list.push_back(MakeMove(2, 18, MoveType::LongMove));  // equal: same from, to and promotion
    list.push_back(MakeMove(2, 18, MoveType::Normal));
    ChessAIMng::SortKey keys[3] = {{1000810, 0}, {0, 1}, {0, 2}};
    ai->followPV = true;
    ai->SortPV(list, keys);
    EXPECT_TRUE(ai->followPV);
    EXPECT_EQ(keys[1].score, 10000000);
    EXPECT_EQ(keys[2].score, 0);  // only the first match

    // A line whose move is not in the list: the search leaves the line.
    ai->recordMoves[0][1] = MakeMove(5, 21, MoveType::Normal);
    ai->SortPV(list, keys);
    EXPECT_FALSE(ai->followPV);
    // Off the line, nothing moves up even where the line's move is.
    ai->recordMoves[0][1] = MakeMove(2, 18, MoveType::Normal);
    ai->SortPV(list, keys);
    EXPECT_FALSE(ai->followPV);
    EXPECT_EQ(keys[1].score, 10000000);
}

}  // namespace
