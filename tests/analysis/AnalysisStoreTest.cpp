/*
 * Checks how finished analyses are kept as text in a key-value store and read back. Keep writes a
 * game into the record under kKey, Read turns that text into games, and Find picks one by its
 * start position and moves. The tests work on an in-memory store, so they can also look at the raw
 * text and damage it.
 */
#include <gtest/gtest.h>

#include "analysis/AnalysisStore.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "rules/ChessMng.h"

using namespace analysis;

namespace {

// Two moves need three positions, since the position after the last move is scored too. The
// reports are left empty on purpose, so that a test can see them filled in later.
GameAnalysis Sample(const std::string& firstMove) {
    GameAnalysis a;
    a.startFen = ChessMng::DefaultPos;
    a.moves = {firstMove, "e7e5"};
    a.nodes = 5000;
    a.positions = {{Score::Cp(20), "e2e4", {"e2e4", "e7e5"}}, {Score::Mate(-3), "e7e5", {}}, {Score::Cp(0), "", {}}};
    return a;
}

}  // namespace

TEST(AnalysisStore, KeepsGamesNewestFirstAndFindsThemJudged) {
    eng::MemoryKeyValueStore kv;
    kv.SetString("GameData", "<seed/>");
    AnalysisStore store(kv);
    ASSERT_TRUE(store.Keep(Sample("e2e4")));
    ASSERT_TRUE(store.Keep(Sample("d2d4")));
    ASSERT_TRUE(store.Keep(Sample("e2e4")));  // the same game again replaces its record
    EXPECT_EQ(kv.GetString("GameData"), "<seed/>");
    const std::vector<GameAnalysis> all = AnalysisStore::Read(kv.GetString(AnalysisStore::kKey));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].moves[0], "e2e4");

    const auto found = store.Find(ChessMng::DefaultPos, {"d2d4", "e7e5"});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->nodes, 5000);
    EXPECT_EQ(found->positions[1].score, Score::Mate(-3));
    EXPECT_EQ(found->positions[0].pv, (std::vector<std::string>{"e2e4", "e7e5"}));
    // Sample gave no reports, so these were worked out from the moves and scores.
    ASSERT_EQ(found->reports.size(), 2u);
    EXPECT_EQ(found->reports[1].san, "e5");
    // The whole move list must match; the opening moves of a kept game do not find it.
    EXPECT_FALSE(store.Find(ChessMng::DefaultPos, {"d2d4"}));

    for (int i = 0; i < 12; ++i) {
        GameAnalysis a = Sample("e2e4");
        // A new move number makes each start position, and so each game, a different one. With the
        // two games above, 14 are offered and the record must stop at kMaxGames.
        a.startFen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 " + std::to_string(i + 1);
        a.moves = {"e2e4", "e8d7"};
        ASSERT_TRUE(store.Keep(a));
    }
    EXPECT_EQ(AnalysisStore::Read(kv.GetString(AnalysisStore::kKey)).size(), AnalysisStore::kMaxGames);
}

TEST(AnalysisStore, RecordsThatDoNotReadAreLeftOut) {
    eng::Log::Clear();
    EXPECT_TRUE(AnalysisStore::Read("not json {").empty());
    EXPECT_TRUE(eng::Log::Has("analysis store: the record is not readable", true));
    const std::string good = AnalysisStore::Write({Sample("e2e4")});
    // One good record among bad ones: a missing field, a score of another
    // kind, a move that is no move, one position short.
    std::string text = good;
    const std::string bad[] = {
        R"({"moves":"e2e4 e7e5","positions":[]})",
        R"({"start":"x","moves":"e2e4","positions":[{"score":"pawns 3"},{"score":"cp 0"}]})",
        R"({"start":"x","moves":"e2e4 hello","positions":[{"score":"cp 0"},{"score":"cp 0"},{"score":"cp 0"}]})",
        R"({"start":"x","moves":"e2e4","positions":[{"score":"cp 0"}]})",
        R"(17)",
    };
    // The place just inside the list's opening bracket. Each bad record goes in there with a comma
    // after it, so the text stays valid JSON and the good record ends up last.
    const std::size_t at = text.find("[{") + 1;
    for (const std::string& b : bad) text.insert(at, b + ",");
    const std::vector<GameAnalysis> read = AnalysisStore::Read(text);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].moves, Sample("e2e4").moves);
}
