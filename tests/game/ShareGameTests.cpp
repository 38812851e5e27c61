// A game saved as a file lands in the data folder's games/, whole, under a
// name of its own when one of that name is there; without a data folder
// nothing is written and the reason is logged.
#include <gtest/gtest.h>

#include <filesystem>

#include "../common/ReadFile.h"
#include "../common/TempFolder.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "game/ShareGame.h"

TEST(ShareGame, SavedFilesGoIntoTheGamesFolderUnderNamesOfTheirOwn) {
    eng::Log::SetEcho(false);
    const testfiles::TempFolder dir("share-game");
    eng::Device::SetDataFolder(dir.path().string());
    ASSERT_TRUE(CanSaveGameFile());
    const std::string first = SaveGameFile("[Event \"A\"]\n\n1. e4 *\n", "chess-2027-01-04-053012.pgn");
    const std::string second = SaveGameFile("[Event \"B\"]\n\n*\n", "chess-2027-01-04-053012.pgn");
    EXPECT_EQ(first, (dir.path() / "games" / "chess-2027-01-04-053012.pgn").string());
    EXPECT_EQ(second, (dir.path() / "games" / "chess-2027-01-04-053012-2.pgn").string());
    EXPECT_EQ(testfiles::ReadFile(first), "[Event \"A\"]\n\n1. e4 *\n");
    EXPECT_EQ(testfiles::ReadFile(second), "[Event \"B\"]\n\n*\n");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path() / "games")) ++files;
    EXPECT_EQ(files, 2u) << "no part file is left behind";

    eng::Device::SetDataFolder("");
    EXPECT_FALSE(CanSaveGameFile());
    EXPECT_EQ(SaveGameFile("x", "chess.pgn"), "");
    EXPECT_TRUE(eng::Log::Has("share: there is no data folder to save the game in", true));
}
