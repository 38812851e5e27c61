// A few short games of the soak run: the screen stack, the pool of pieces,
// the move log and the stored records agree with the rules engine after
// every player turn and at every end of game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "SoakDriver.h"

TEST(Soak, ShortGamesAgreeWithTheRulesEngine) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("chess-soak-test-" + std::to_string(getpid()));
    fs::remove_all(dir);
    SoakOptions o;
    o.games = 3;
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer runs several times slower: fewer and shorter games.
    o.games = 2;
    o.maxPlayerMoves = 40;
#endif
    o.minLevel = 1;
    o.maxLevel = 2;
    o.seed = 7;
    o.dataDir = dir.string();
    SoakReport r = RunSoak(o);
    fs::remove_all(dir);
    for (const auto& d : r.disagreements) ADD_FAILURE() << d;
    EXPECT_EQ(r.games + r.abandoned, o.games);
    EXPECT_GT(r.playerMoves, 0);
    EXPECT_GT(r.checks, 100);
}
