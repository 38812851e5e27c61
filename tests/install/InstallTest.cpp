// Installs the build into a temporary prefix and runs the installed game from
// another folder: it finds its assets in share/chess, and without them it
// names the folders it tried and exits 1.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>
#include "../common/ReadFile.h"

namespace fs = std::filesystem;

namespace {

using testfiles::ReadFile;

// Runs a shell command line; answers the exit status (-1 when it did not exit).
int Shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quote(const fs::path& p) {
    std::string q = "'";
    q += p.string();
    q += '\'';
    return q;
}

class InstalledGame : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("chess-install-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        prefix_ = root_ / "prefix";
        elsewhere_ = root_ / "elsewhere";
        fs::create_directories(elsewhere_);
        std::string install = std::string("'") + CHESS_CMAKE_COMMAND + "' --install '" + CHESS_BINARY_DIR +
                              "' --prefix " + Quote(prefix_) + " > " + Quote(root_ / "install.log") + " 2>&1";
        ASSERT_EQ(Shell(install), 0) << ReadFile(root_ / "install.log");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Runs the installed game headless on a script from the other folder;
    // answers the exit status, with stderr in *err.
    int RunGame(const std::string& script, const std::string& extra, std::string* err) {
        fs::path file = elsewhere_ / "script.txt";
        std::ofstream(file) << script;
        std::string cmd = "cd " + Quote(elsewhere_) + " && SDL_AUDIODRIVER=dummy " + Quote(prefix_ / "bin" / "chess") +
                          " --headless --script script.txt --data-dir data " + extra + " > out.txt 2> err.txt";
        int rc = Shell(cmd);
        *err = ReadFile(elsewhere_ / "err.txt");
        return rc;
    }

    fs::path root_, prefix_, elsewhere_;
};

TEST_F(InstalledGame, LaysOutProgramsAssetsAndDesktopFiles) {
    for (const char* rel : {"bin/chess", "bin/chess-uci", "share/chess/Fonts/DejaVuSans.ttf",
                            "share/chess/Fonts/LICENSE-DejaVu.txt", "share/chess/LocalizationConfig.json",
                            "share/chess/Localization/Chinese/UI.json", "share/chess/ChallengeData/1/0.txt",
                            "share/applications/chess.desktop", "share/icons/hicolor/256x256/apps/chess.png",
                            "share/icons/hicolor/48x48/apps/chess.png"})
        EXPECT_TRUE(fs::is_regular_file(prefix_ / rel)) << rel;
    const std::string desktop = ReadFile(prefix_ / "share/applications/chess.desktop");
    EXPECT_NE(desktop.find("\nExec=chess\n"), std::string::npos);
    EXPECT_NE(desktop.find("\nIcon=chess\n"), std::string::npos);
    EXPECT_NE(desktop.find("\nType=Application\n"), std::string::npos);
}

TEST_F(InstalledGame, RunsFromAnotherFolderOnItsInstalledAssets) {
    std::string err;
    ASSERT_EQ(RunGame("wait 4.5\npress HomePanel/Click1playerGame\ndump state.json\n", "", &err), 0) << err;
    auto dump = nlohmann::json::parse(ReadFile(elsewhere_ / "state.json"));
    EXPECT_EQ(dump["panels"], nlohmann::json::array({"PvEstartPanel"}));
    const std::string want = "info: assets: " + fs::weakly_canonical(prefix_ / "share" / "chess").string();
    bool found = false;
    for (auto& line : dump["logLines"]) found = found || line == want;
    EXPECT_TRUE(found) << "no line \"" << want << "\"";
    EXPECT_TRUE(fs::is_regular_file(elsewhere_ / "data" / "store.sqlite"));
}

TEST_F(InstalledGame, MissingAssetsNameTheFoldersTriedAndExitOne) {
    fs::rename(prefix_ / "share" / "chess", prefix_ / "share" / "moved");
    std::string err;
    EXPECT_EQ(RunGame("wait 1\n", "", &err), 1);
    EXPECT_NE(err.find("Cannot find the game's assets folder"), std::string::npos) << err;
    EXPECT_NE(err.find(fs::weakly_canonical(prefix_ / "share" / "chess").string()), std::string::npos) << err;
    // An installed program does not fall back on the source tree.
    EXPECT_EQ(err.find(CHESS_SOURCE_DIR), std::string::npos) << err;

    // A folder given on the command line that does not exist is named as well.
    fs::rename(prefix_ / "share" / "moved", prefix_ / "share" / "chess");
    EXPECT_EQ(RunGame("wait 1\n", "--assets " + Quote(root_ / "nowhere"), &err), 1);
    EXPECT_NE(err.find((root_ / "nowhere").string()), std::string::npos) << err;
    // The assets may also be given by hand.
    fs::rename(prefix_ / "share" / "chess", root_ / "assets-copy");
    EXPECT_EQ(RunGame("wait 1\n", "--assets " + Quote(root_ / "assets-copy"), &err), 0) << err;
}

TEST_F(InstalledGame, UciFrontEndAnswers) {
    fs::path out = root_ / "uci.txt";
    std::string cmd = "cd " + Quote(elsewhere_) + " && printf 'uci\\nisready\\nposition startpos\\ngo depth 2\\nquit\\n' | " +
                      Quote(prefix_ / "bin" / "chess-uci") + " > " + Quote(out) + " 2>&1";
    ASSERT_EQ(Shell(cmd), 0) << ReadFile(out);
    const std::string text = ReadFile(out);
    EXPECT_NE(text.find("uciok"), std::string::npos) << text;
    EXPECT_NE(text.find("readyok"), std::string::npos) << text;
    EXPECT_NE(text.find("bestmove "), std::string::npos) << text;
}

}  // namespace
