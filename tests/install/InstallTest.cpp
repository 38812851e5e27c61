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
        return Run("", "--headless --script script.txt --data-dir data " + extra, script, err);
    }
    // The installed game with these environment settings and arguments (a
    // script, when given, is script.txt in the other folder).
    int Run(const std::string& env, const std::string& args, const std::string& script, std::string* err) {
        if (!script.empty()) std::ofstream(elsewhere_ / "script.txt") << script;
        std::string cmd = "cd " + Quote(elsewhere_) + " && env SDL_AUDIODRIVER=dummy " + env + " " +
                          Quote(prefix_ / "bin" / "chess") + " " + args + " > out.txt 2> err.txt";
        int rc = Shell(cmd);
        *err = ReadFile(elsewhere_ / "err.txt");
        return rc;
    }
    std::string Out() const { return ReadFile(elsewhere_ / "out.txt"); }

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

// Installed into the data home itself (as into ~/.local), the game keeps its
// saves beside share/chess, not in it: removing the install keeps them. The
// store an earlier version kept in share/chess/chess moves there.
TEST_F(InstalledGame, SavedDataLivesApartFromTheInstalledFiles) {
    const fs::path share = prefix_ / "share";
    const std::string env = "XDG_DATA_HOME=" + Quote(share);
    std::string err;
    // An earlier version's store, with the second theme chosen.
    ASSERT_EQ(Run(env, "--headless --script script.txt --data-dir " + Quote(share / "chess" / "chess"),
                  "wait 4\npress HomePanel/ClickSetting\npress SettingPanel/ClickThemes\n"
                  "press ThemePanel/ClickThemeBtn(2)\n",
                  &err),
              0)
        << err;
    ASSERT_TRUE(fs::is_regular_file(share / "chess" / "chess" / "store.sqlite"));

    ASSERT_EQ(Run(env, "--headless --script script.txt", "wait 4\ndump state.json\n", &err), 0) << err;
    auto dump = nlohmann::json::parse(ReadFile(elsewhere_ / "state.json"));
    EXPECT_EQ(dump["theme"], 2) << "the earlier save is read";
    EXPECT_TRUE(fs::is_regular_file(share / "chess-data" / "store.sqlite"));
    EXPECT_FALSE(fs::exists(share / "chess" / "chess"));
    EXPECT_NE(err.find("info: saved data: " + (share / "chess-data").string()), std::string::npos) << err;

    // The README's uninstall step removes share/chess whole: the saves stay.
    fs::remove_all(share / "chess");
    EXPECT_TRUE(fs::is_regular_file(share / "chess-data" / "store.sqlite"));
}

// --help answers 0 with the usage; a language the game does not have is
// named in a warning with those it has, and the game goes on in English.
TEST_F(InstalledGame, HelpAndAnUnknownLanguage) {
    std::string err;
    EXPECT_EQ(Run("", "--help", "", &err), 0) << err;
    EXPECT_EQ(Out().rfind("usage: chess [--data-dir DIR]", 0), 0u) << Out();
    EXPECT_NE(Out().find("--lang NAME"), std::string::npos) << Out();
    EXPECT_EQ(Run("", "--fly", "", &err), 2);
    EXPECT_NE(err.find("unknown argument --fly"), std::string::npos) << err;

    ASSERT_EQ(RunGame("wait 4\ndump state.json\n", "--lang Klingon", &err), 0) << err;
    EXPECT_NE(err.find("warning: --lang Klingon: no such language (the game has English, Chinese, Traditional); "
                       "it uses English"),
              std::string::npos)
        << err;
    auto dump = nlohmann::json::parse(ReadFile(elsewhere_ / "state.json"));
    EXPECT_NE(dump["texts"].dump().find("One Player"), std::string::npos);
    // Letter case aside, a known name is that language.
    ASSERT_EQ(RunGame("wait 4\ndump state.json\n", "--lang chinese", &err), 0) << err;
    EXPECT_EQ(err.find("warning: --lang"), std::string::npos) << err;
    dump = nlohmann::json::parse(ReadFile(elsewhere_ / "state.json"));
    EXPECT_NE(dump["texts"].dump().find("人机对战"), std::string::npos);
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
