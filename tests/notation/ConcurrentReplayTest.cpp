#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "notation/MoveHistoryText.h"
#include "notation/PgnWriter.h"
#include "notation/SanNotation.h"
#include "NotationTestUtil.h"

namespace {

// The computer player searches on the shared engine while the history screen
// writes the game: the texts must come from engines of their own and agree
// with a quiet run. Built under ThreadSanitizer too.
TEST(ConcurrentReplay, WritingTheGameLeavesTheSharedEngineAlone) {
    const auto moves = notation_test::Played(ChessMng::DefaultPos, notation_test::kKnownGame);
    const std::string quiet = PgnWriter::Write(ChessMng::DefaultPos, moves, {});

    ChessMng shared;
    ChessMng::Install(&shared);
    ASSERT_TRUE(shared.GameStart(ChessMng::DefaultPos));
    std::atomic<bool> stop{false};
    std::atomic<int> searches{0};
    std::thread search([&] {
        while (!stop.load(std::memory_order_acquire)) {
            shared.Perft(2);
            searches.fetch_add(1, std::memory_order_release);
        }
    });
    bool same = true;
    for (int i = 0; i < 20; ++i) {
        const GameReplay game(ChessMng::DefaultPos, moves);
        same = same && PgnWriter::Write(game, {}) == quiet && MoveHistoryText::Lines(game).size() == 17;
        ChessMng own;
        own.GameStart(ChessMng::DefaultPos);
        same = same && SanNotation::Write(own, moves.front()) == "e4";
    }
    while (searches.load(std::memory_order_acquire) == 0) std::this_thread::yield();
    stop.store(true, std::memory_order_release);
    search.join();
    ChessMng::Install(nullptr);
    EXPECT_TRUE(same);
    EXPECT_EQ(shared.GenerateFEN(), ChessMng::DefaultPos);
}

}  // namespace
