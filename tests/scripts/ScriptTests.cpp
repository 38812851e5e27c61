// Runs every script under this folder through the headless game and checks its
// #expect lines against the dumps it wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ScriptChecker.h"
#include "context/AppContext.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/SqliteKeyValueStore.h"
#include "storage/GameData.h"
#include "storage/PlayerData.h"
#include "../common/ReadFile.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using testfiles::ReadFile;

std::vector<std::string> AllScripts() {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(CHESS_SCRIPTS_DIR)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt" &&
            entry.path().filename() != "CMakeLists.txt") {
            out.push_back(fs::relative(entry.path(), CHESS_SCRIPTS_DIR).generic_string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string TestName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param.substr(0, info.param.size() - 4);
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

class Script : public testing::TestWithParam<std::string> {};

TEST_P(Script, DumpsMatchExpectations) {
    const fs::path script = fs::path(CHESS_SCRIPTS_DIR) / GetParam();
    std::string error;
    auto plan = ParseScript(ReadFile(script), error);
    ASSERT_TRUE(plan) << GetParam() << ": " << error;

    const fs::path work = fs::temp_directory_path() / ("chess_script_" + TestName({GetParam(), 0}) + "_" +
                                                       std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "data");
    std::string extra;
    for (const auto& a : plan->args) extra += " '" + a + "'";

    for (size_t i = 0; i < plan->segments.size(); ++i) {
        const fs::path seg = work / ("segment" + std::to_string(i) + ".txt");
        std::ofstream(seg) << plan->segments[i];
        const fs::path out = work / ("segment" + std::to_string(i) + ".out");
        std::string cmd = "cd '" + work.string() + "' && SDL_AUDIODRIVER=dummy '" CHESS_EXE
                          "' --headless --data-dir '" + (work / "data").string() + "' --script '" + seg.string() +
                          "'" + extra + " > '" + out.string() + "' 2>&1";
        int status = std::system(cmd.c_str());
        int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        int want = i + 1 == plan->segments.size() ? plan->exitCode : 0;
        ASSERT_EQ(code, want) << GetParam() << " segment " << i << " output:\n" << ReadFile(out);
    }

    std::map<std::string, json> dumps;
    for (const auto& e : plan->expects) {
        auto it = dumps.find(e.dumpFile);
        if (it == dumps.end()) {
            json parsed = json::parse(ReadFile(work / e.dumpFile), nullptr, false);
            ASSERT_FALSE(parsed.is_discarded()) << GetParam() << ": " << e.dumpFile << " is not JSON";
            it = dumps.emplace(e.dumpFile, std::move(parsed)).first;
        }
        std::string failure = CheckExpectation(it->second, e);
        if (!failure.empty()) ADD_FAILURE() << GetParam() << " " << failure;
    }
    if (!HasFailure()) fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(All, Script, testing::ValuesIn(AllScripts()), TestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Script);

// The checker itself: paths, the object match and malformed directives.
TEST(ScriptChecker, ResolvesPathsAndMatchesSubsets) {
    json dump = json::parse(R"({"pieces":[{"square":"e1","sprite":"4_wK@2x","rotation":0}],
                               "timers":["05 : 00","05 : 05"],"hint":null})");
    EXPECT_EQ(*ResolvePath(dump, "pieces/square=e1/sprite"), "4_wK@2x");
    EXPECT_EQ(*ResolvePath(dump, "timers/1"), "05 : 05");
    EXPECT_FALSE(ResolvePath(dump, "timers/2"));
    EXPECT_FALSE(ResolvePath(dump, "pieces/square=e2"));

    auto check = [&](const std::string& path, const std::string& op, const std::string& value) {
        ScriptExpectation e{1, "d.json", path, op, json::parse(value)};
        return CheckExpectation(dump, e);
    };
    EXPECT_EQ(check("pieces", "has", R"({"square":"e1","rotation":0})"), "");
    EXPECT_NE(check("pieces", "has", R"({"square":"e1","rotation":180})"), "");
    EXPECT_EQ(check("timers", "len", "2"), "");
    EXPECT_EQ(check("hint", "==", "null"), "");
    EXPECT_EQ(check("timers/0", "has", R"("05")"), "");
    EXPECT_NE(check("missing", "==", "1"), "");
    EXPECT_EQ(check("missing", "lacks", "1"), "");
    // '*' spans a varying run of one line, never a line break.
    EXPECT_EQ(check("timers/1", "like", R"("0* : 0*")"), "");
    EXPECT_EQ(check("timers/1", "like", R"("*05")"), "");
    EXPECT_NE(check("timers/1", "like", R"("05 : 0")"), "");
    json lines = {{"text", "[Date \"2026.12.22\"]\n[Round \"-\"]\n"}};
    ScriptExpectation date{1, "d.json", "text", "like", json("[Date \"*\"]\n[Round \"-\"]\n")};
    EXPECT_EQ(CheckExpectation(lines, date), "");
    date.value = "[Date \"*\"]\n";
    EXPECT_NE(CheckExpectation(lines, date), "");
}

TEST(ScriptChecker, RejectsMalformedDirectives) {
    std::string error;
    EXPECT_FALSE(ParseScript("#expect fen == \"x\"\n", error));  // no dump yet
    EXPECT_FALSE(ParseScript("dump a.json\n#expect fen ~~ 1\n", error));
    EXPECT_FALSE(ParseScript("dump a.json\n#expect fen == {bad\n", error));
    auto plan = ParseScript("wait 1\ndump a.json\n#expect fen != \"\"\n#restart\ndump b.json\n", error);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->segments.size(), 2u);
    EXPECT_EQ(plan->expects[0].dumpFile, "a.json");
}

}  // namespace

namespace {

struct RunResult {
    int code;
    std::string output;
};

// env: a prefix for the program, such as "env -u HOME".
RunResult RunChess(const fs::path& work, const std::string& args, const std::string& env = "") {
    const fs::path out = work / "run.out";
    const std::string cmd = "cd '" + work.string() + "' && SDL_AUDIODRIVER=dummy " + env + " '" CHESS_EXE "' " + args +
                            " > '" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out)};
}

class CommandLine : public testing::Test {
protected:
    void SetUp() override {
        work = fs::temp_directory_path() / ("chess_cmdline_" + std::to_string(::getpid()));
        fs::remove_all(work);
        fs::create_directories(work / "data");
        fs::create_directories(work / "empty");
        std::ofstream(work / "ok.txt") << "wait 0.1\n";
        std::ofstream(work / "shot.txt") << "wait 0.1\nscreenshot /dev/full\n";
    }
    void TearDown() override { fs::remove_all(work); }
    fs::path work;
};

TEST_F(CommandLine, RunsThatCannotDoWhatTheyWereAskedSaySoAndFail) {
    struct Case {
        std::string args;
        int code;
        const char* says;
    };
    const std::string data = " --data-dir '" + (work / "data").string() + "'";
    const Case cases[] = {
        {"--headless --script '" + work.string() + "'" + data, 1, "cannot read the script"},
        {"--headless --script ok.txt --data-dir ''", 2, "--data-dir needs a folder"},
        {"--headless --script ok.txt --assets '" + (work / "empty").string() + "'" + data, 1,
         "Cannot find the game's assets folder"},
        {"--headless --script shot.txt" + data, 1, "cannot write /dev/full"},
        {"--headless --script ok.txt" + data, 0, ""},
        {"--headless --script ok.txt --data-dir '" + (work / "lockdir").string() + "'", 1,
         "The game cannot lock its data folder"},
    };
    fs::create_directories(work / "lockdir" / "store.lock");
    for (const Case& c : cases) {
        const RunResult r = RunChess(work, c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
}

// Without a usable default data folder the game runs, and says at its save
// that nothing could be kept, as it does for a --data-dir it cannot use.
TEST_F(CommandLine, AnUnusableDefaultDataFolderIsReportedAtTheSave) {
    std::ofstream(work / "afile") << "x";
    const std::string environments[] = {
        "env XDG_DATA_HOME=/proc",
        "env XDG_DATA_HOME='" + (work / "afile").string() + "'",
        "env -u HOME -u XDG_DATA_HOME",
        "env -u XDG_DATA_HOME HOME=/proc",
    };
    std::ofstream(work / "home.txt") << "wait 4.5\n";  // into the game scene, which saves at the end
    for (const std::string& env : environments) {
        const RunResult r = RunChess(work, "--headless --script home.txt", env);
        EXPECT_EQ(r.code, 0) << env << "\n" << r.output;
        EXPECT_NE(r.output.find("error: the game could not be saved"), std::string::npos) << env << "\n" << r.output;
    }
}

// A store file that is no database is kept aside and a new store started;
// the player is told once, over the home screen.
TEST_F(CommandLine, AnUnreadableStoreIsKeptAsideAndThePlayerToldOnce) {
    std::ofstream(work / "data" / "store.sqlite") << "the player's notes, not a database";
    std::ofstream(work / "dump.txt") << "wait 4.5\ndump " << (work / "d.json").string() << "\n";
    const std::string args = "--headless --script dump.txt --data-dir '" + (work / "data").string() + "'";
    RunResult r = RunChess(work, args);
    ASSERT_EQ(r.code, 0) << r.output;
    json dump = json::parse(ReadFile(work / "d.json"));
    EXPECT_EQ(dump["panels"], json::parse(R"(["HomePanel", "AlertPanel"])")) << r.output;
    EXPECT_NE(dump.dump().find("store.sqlite.unreadable"), std::string::npos);
    EXPECT_EQ(ReadFile(work / "data" / "store.sqlite.unreadable"), "the player's notes, not a database");
    EXPECT_EQ(r.output.find("store in memory"), std::string::npos) << r.output;

    r = RunChess(work, args);
    ASSERT_EQ(r.code, 0) << r.output;
    dump = json::parse(ReadFile(work / "d.json"));
    EXPECT_EQ(dump["panels"], json::parse(R"(["HomePanel"])")) << r.output;
    EXPECT_FALSE(fs::exists(work / "data" / "store.sqlite.unreadable.2"));
}

// A headless game on the data folder that runs a long script until it is
// told to end; its output goes to term.out.
pid_t StartLongRun(const fs::path& work) {
    std::ofstream script(work / "long.txt");
    // The first line tells the test that the script runs: the store is open
    // (and the data folder locked) and SIGTERM is handled from then on.
    script << "dump " << (work / "started.json").string() << "\n"
           << "wait 4.5\npress HomePanel/Click2playerGame\nwait 0.5\npress PvPstartPanel/ClickPvPStart\n"
              "wait 86400\ndump " << (work / "after.json").string() << "\n";
    script.close();
    const pid_t child = fork();
    if (child == 0) {
        const std::string out = (work / "term.out").string();
        if (!freopen(out.c_str(), "w", stderr)) _exit(3);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(CHESS_EXE, CHESS_EXE, "--headless", "--data-dir", (work / "data").c_str(), "--script",
              (work / "long.txt").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Until the script runs (a start under the sanitizers on a busy machine
    // can take many seconds); a run that never gets there is a failure, not
    // a shorter wait.
    for (int i = 0; i < 6000 && !fs::exists(work / "started.json"); ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child) return -1;
        usleep(20000);
    }
    if (!fs::exists(work / "started.json")) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

// SIGTERM ends a run without a window as it ends the window: the quit notice
// (the game in progress is saved), then exit 0.
TEST_F(CommandLine, SigtermEndsAHeadlessRunWithTheQuitNoticeAndExitZero) {
    const pid_t child = StartLongRun(work);
    ASSERT_GT(child, 0);
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    const std::string output = ReadFile(work / "term.out");
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("application quits"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(work / "after.json")) << "the run ended by itself, not at the signal";
}

// A second game on the same data folder says the first one runs there and
// ends before it touches the store; on another folder it runs.
TEST_F(CommandLine, ASecondGameOnOneDataFolderSaysSoAndEnds) {
    const pid_t first = StartLongRun(work);
    ASSERT_GT(first, 0);
    const RunResult second = RunChess(work, "--headless --script ok.txt --data-dir '" + (work / "data").string() + "'");
    fs::create_directories(work / "other");
    const RunResult elsewhere = RunChess(work, "--headless --script ok.txt --data-dir '" + (work / "other").string() + "'");
    kill(first, SIGTERM);
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_EQ(second.code, 1) << second.output;
    EXPECT_NE(second.output.find("The game is already running on the data folder"), std::string::npos) << second.output;
    EXPECT_EQ(elsewhere.code, 0) << elsewhere.output;
    // Once the first has ended the folder is free again.
    EXPECT_EQ(RunChess(work, "--headless --script ok.txt --data-dir '" + (work / "data").string() + "'").code, 0);
}

}  // namespace

namespace {

// Kills during play: two-player games of fool's mate, one after another, the
// game killed at a random moment of each run. After every kill the store that
// the next start reads holds the game either before the last move or after it,
// never a finished game to resume, and counts every started game once.
TEST(KilledDuringPlay, TheStoreHoldsTheGameBeforeOrAfterTheLastMoveAndCountsEachGameOnce) {
    const fs::path work = fs::temp_directory_path() / ("chess_killplay_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    constexpr int kGames = 20, kMovesAGame = 4;
    {
        std::ostringstream games;
        games << "wait 4.5\n";
        for (int g = 0; g < kGames; ++g) {
            games << "press HomePanel/Click2playerGame\nwait 0.5\npress PvPstartPanel/SetFlip(false)\n"
                     "press PvPstartPanel/ClickPvPStart\nwait 0.5\n";
            for (const char* move : {"f2 f3", "e7 e5", "g2 g4", "d8 h4"}) {
                const std::string m = move;
                games << "tap " << m.substr(0, 2) << "\ntap " << m.substr(3) << "\nwait 0.4\n";
            }
            games << "wait 0.6\npress WinPanel/ClickMainMenu\nwait 0.5\n";
        }
        std::ofstream(work / "games.txt") << games.str();
        // The runs that are killed end in a long wait, so that a kill after
        // the last game still finds the game running.
        std::ofstream(work / "killed.txt") << games.str() << "wait 600\n";
    }
    auto start = [&](const fs::path& data, const fs::path& script) {
        const pid_t child = fork();
        if (child == 0) {
            const std::string out = (work / "run.out").string();
            if (!freopen(out.c_str(), "w", stderr)) _exit(3);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(CHESS_EXE, CHESS_EXE, "--headless", "--data-dir", data.c_str(), "--script", script.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        return child;
    };
    auto movesLogged = [&] {
        std::istringstream log(ReadFile(work / "run.out"));
        int n = 0;
        for (std::string line; std::getline(log, line);) n += line == "info: sound: Move";
        return n;
    };
    {
        const pid_t whole = start(work / "whole", work / "games.txt");
        int status = 0;
        ASSERT_EQ(waitpid(whole, &status, 0), whole);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(work / "run.out");
    }
    // A kill moment is a number of moves played (read from the run's log, so
    // it does not depend on how fast this machine is now) and a little time
    // after it: the move's slide, its save, the end of a game, the next start.
    std::mt19937 random(19);
    std::uniform_int_distribution<int> movesBefore(0, kGames * kMovesAGame);
    std::uniform_int_distribution<int> after(0, 4000);
    eng::Log::SetEcho(false);
    // A kill that lands after the last game (the run got far past the chosen
    // move while this process waited for the processor) says nothing about
    // play: the kills go on until 40 have fallen during the games.
    int killedInPlay = 0;
    for (int kill = 0; killedInPlay < 40 && kill < 200; ++kill) {
        const fs::path data = work / "data";
        fs::remove_all(data);
        const pid_t child = start(data, work / "killed.txt");
        ASSERT_GT(child, 0);
        const int target = movesBefore(random);
        bool gone = false;
        for (int i = 0; i < 120000 && movesLogged() < target; ++i) {
            if (waitpid(child, nullptr, WNOHANG) == child) {
                gone = true;
                break;
            }
            usleep(1000);
        }
        ASSERT_FALSE(gone) << "kill " << kill << ": the run ended by itself: " << ReadFile(work / "run.out");
        usleep(static_cast<useconds_t>(after(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill << ": the run ended by itself";

        // What the log shows: finished games, and moves of the game after them.
        int ended = 0, moves = 0;
        std::istringstream log(ReadFile(work / "run.out"));
        for (std::string line; std::getline(log, line);) {
            if (line == "info: game end: 0") {
                ++ended;
                moves = 0;
            } else if (line == "info: sound: Move") {
                ++moves;
            }
        }
        killedInPlay += ended < kGames;
        if (!fs::exists(data / "store.sqlite")) continue;  // killed before the store was made
        auto store = eng::SqliteKeyValueStore::Open((data / "store.sqlite").string());
        ASSERT_TRUE(store) << "kill " << kill;
        const AppContext context(store);  // the records as the next start reads them
        const GameData& game = context.Data();
        const int counted = context.Player().Player2TotalGame;
        const int stored = game.CanRestore ? static_cast<int>(game.MoveStackforRestore.size()) : 0;
        const std::string where = "kill " + std::to_string(kill) + ": " + std::to_string(ended) + " games ended, " +
                                  std::to_string(moves) + " moves since; stored " + std::to_string(stored) +
                                  " moves, " + std::to_string(counted) + " games counted";
        EXPECT_TRUE(counted == ended || counted == ended + 1) << where;
        if (moves >= 2) {
            EXPECT_EQ(counted, ended + 1) << where;
        }
        if (moves == 0) {
            EXPECT_FALSE(game.CanRestore) << where;  // a finished game is not offered again
        }
        if (game.CanRestore) {
            EXPECT_TRUE(stored == moves || stored == moves - 1) << where;
            EXPECT_LT(stored, 4) << where;
        } else {
            EXPECT_TRUE(moves <= 1 || moves == 4) << where;
        }
    }
    EXPECT_EQ(killedInPlay, 40) << "most kills should fall during the games";
    fs::remove_all(work);
}

}  // namespace
