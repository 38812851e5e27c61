// Leaf counts of the legal move tree: any slip in generation, making or
// taking back shows here. Under sanitizers the known counts stop one level
// earlier; the two deep counts run everywhere (a few seconds under ASan).
#include <gtest/gtest.h>

#include "RulesTestUtil.h"

using rules_test::KnownPositions;
using rules_test::Started;

namespace {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
}  // namespace

TEST(Perft, KnownCounts) {
    const int deepest = kSanitized ? 3 : 4;
    for (const auto& p : KnownPositions()) {
        ChessMng e = Started(p.fen);
        const std::string fen = e.GenerateFEN();
        const std::int64_t hash = e.CurrentHash;
        // The bulk count's last ply is the legality test of many moves at
        // once: the same totals check it over every position reached.
        for (int depth = 1; depth <= deepest; ++depth) {
            EXPECT_EQ(e.Perft(depth), p.counts[static_cast<std::size_t>(depth - 1)]) << p.fen << " depth " << depth;
            EXPECT_EQ(e.PerftBulk(depth), p.counts[static_cast<std::size_t>(depth - 1)]) << p.fen << " depth " << depth;
        }
        EXPECT_EQ(e.GenerateFEN(), fen);
        EXPECT_EQ(e.CurrentHash, hash);
        EXPECT_EQ(e.historyHash.Size(), 1u);
    }
}

TEST(Perft, DeepCounts) {
    EXPECT_EQ(Started(ChessMng::DefaultPos).Perft(5), 4865609u);
    EXPECT_EQ(Started("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1").Perft(5), 674624u);
    EXPECT_EQ(Started("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1").PerftBulk(5), 674624u);
}

TEST(Perft, DivideSumsToTheTotal) {
    ChessMng e = Started("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const auto divide = e.PerftDivide(2);
    ASSERT_EQ(divide.size(), 48u);
    std::uint64_t sum = 0;
    for (const auto& [move, count] : divide) sum += count;
    EXPECT_EQ(sum, 2039u);
    EXPECT_EQ(divide.front().first.ToCoordinate(), e.GetMove(true, -1).front().ToCoordinate());
    EXPECT_EQ(e.Perft(0), 1u);
    EXPECT_TRUE(e.PerftDivide(0).empty());
}
