// The log: line format, lookups, and writers on several threads (the
// computer player's search logs from its worker).
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/Log.h"

namespace {

// The log is static and shared by every test in the process, so each test here turns echo off and
// clears it before writing, or lines left by an earlier test would break the exact comparison.
TEST(Log, LinesCarryTheirLevelAndCanBeLookedUp) {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    eng::Log::Info("register : WinPanel");
    eng::Log::Warning("ChangeColumnOrder");
    eng::Log::Error("Load text error in : ChallengeData/1/12");
    EXPECT_EQ(eng::Log::Lines(), (std::vector<std::string>{"info: register : WinPanel", "warning: ChangeColumnOrder",
                                                          "error: Load text error in : ChallengeData/1/12"}));
    EXPECT_TRUE(eng::Log::Has("ChangeColumnOrder"));
    EXPECT_FALSE(eng::Log::Has("ChangeColumn"));
    // Without the flag, Has wants the whole message, with the level prefix left out; with true,
    // part of a line is enough, and the prefix counts as searchable text.
    EXPECT_TRUE(eng::Log::Has("ChangeColumn", true));
    EXPECT_TRUE(eng::Log::Has("error: Load text", true));
    eng::Log::Clear();
    EXPECT_TRUE(eng::Log::Lines().empty());
}

TEST(Log, WritersOnSeveralThreadsLoseNoLine) {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < 500; ++i) eng::Log::Info("thread " + std::to_string(t));
        });
    // These lookups run while the writers append, so reading and writing overlap; the results are
    // dropped because the timing decides them.
    for (int i = 0; i < 100; ++i) (void)eng::Log::Has("thread 3");
    for (auto& w : writers) w.join();
    // 4 threads times 500 lines; the exact count also needs 2000 lines to stay below the point
    // where old ones are dropped.
    EXPECT_EQ(eng::Log::Lines().size(), 2000u);
}

TEST(Log, KeepsTheNewestLinesOfALongSession) {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    // Enough to pass the cap by a whole block and 5 more, so old lines must be dropped along the
    // way.
    const std::size_t written = eng::Log::kMaxLines + eng::Log::kDropBlock + 5;
    for (std::size_t i = 0; i < written; ++i) eng::Log::Info("line " + std::to_string(i));
    const auto lines = eng::Log::Lines();
    EXPECT_LE(lines.size(), eng::Log::kMaxLines);
    EXPECT_GE(lines.size(), eng::Log::kMaxLines - eng::Log::kDropBlock);
    EXPECT_EQ(lines.back(), "info: line " + std::to_string(written - 1));
    EXPECT_FALSE(eng::Log::Has("line 0"));
    eng::Log::Clear();
}

}  // namespace
