// Figures a player feels, on this machine:
//   1. start-up: the `chess` program from its start to its first drawn frame
//      (headless, a script that writes the first frame and ends), as a
//      process: loading, SDL, fonts, store, the splash scene;
//   2. memory: the peak resident memory of the `chess` program over a game
//      of twenty moves at level 3 with a drawn frame after every move;
//   3. frame cost while the computer searches: one frame (update, layout,
//      drawing on the software renderer at 720 x 1280) of the game page
//      while a level 5 search runs on its worker thread, against the same
//      frame while nothing runs;
//   4. the computer's answer at each level: from the player's move to the
//      computer's move on the board, through the game loop (the computer's
//      pause before it thinks runs on the virtual clock and costs nothing
//      here; its search runs in real time), over the positions of a seeded
//      game, median and slowest.
//
//   build/release/bench/app/app_bench            the table (about a minute)
//   build/release/bench/app/app_bench --quick    fewer runs and positions
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ai/ChessAIMng.h"
#include "context/GameSearchInputs.h"
#include "app/GameSceneSetup.h"
#include "engine/Advertising.h"
#include "engine/Application.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/TextResources.h"
#include "game/BoardUIMng.h"
#include "rules/ChessMng.h"
#include "rules/Helper.h"
#include "storage/GameData.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// Runs the game on a script; answers the wall time in ms and the peak
// resident memory in KiB.
std::pair<double, long> RunChess(const fs::path& script, const fs::path& data) {
    auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        dup2(null, 1);
        execl(CHESS_EXE, CHESS_EXE, "--headless", "--script", script.c_str(), "--data-dir", data.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    double ms = Ms(Clock::now() - start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "chess exited with %d\n", status);
    return {ms, usage.ru_maxrss};
}

void ProcessFigures(const fs::path& dir, int runs) {
    fs::path first = dir / "first.txt", game = dir / "game.txt";
    std::ofstream(first) << "screenshot " << (dir / "first.png").string() << "\n";
    {
        // Twenty moves at level 3: the player pushes what it can; a tap that
        // is not a move only selects, so the script goes on whatever the
        // computer answers.
        std::ofstream g(game);
        g << "wait 4.5\npress HomePanel/Click1playerGame\npress PvEstartPanel/SetDifficult(3)\n"
             "press PvEstartPanel/ClickPvEStart\nwait 0.6\n";
        const char* moves[] = {"e2 e4", "g1 f3", "f1 c4", "d2 d3", "b1 c3", "c1 e3", "d1 d2", "a2 a3",
                               "h2 h3", "b2 b4", "g2 g3", "a3 a4", "h3 h4", "f3 g5", "c3 d5", "e3 d4",
                               "c4 b5", "d2 e3", "a1 b1", "h1 h2"};
        for (const char* m : moves) g << "drag " << m << "\nthink\nwait 0.4\nscreenshot " << (dir / "g.png").string()
                                      << "\n";
    }
    std::vector<double> startMs;
    long startRss = 0;
    for (int i = 0; i < runs; ++i) {
        fs::remove_all(dir / "data");
        auto [ms, rss] = RunChess(first, dir / "data");
        startMs.push_back(ms);
        startRss = std::max(startRss, rss);
    }
    fs::remove_all(dir / "data");
    auto [gameMs, gameRss] = RunChess(game, dir / "data");
    std::printf("start-up to the first drawn frame (process, %d runs): median %.0f ms, slowest %.0f ms; "
                "peak resident memory %ld KiB\n",
                runs, Median(startMs), Max(startMs), startRss);
    std::printf("peak resident memory over a 20-move game at level 3 (process): %ld KiB (%.1f s of wall time)\n",
                gameRss, gameMs / 1000.0);
}

bool Line(eng::Engine& e, const std::string& line) {
    std::string error;
    if (eng::ScriptRunner::RunLine(e, line, error, nullptr)) return true;
    std::fprintf(stderr, "%s: %s\n", line.c_str(), error.c_str());
    return false;
}

// Steps frames until the computer has answered the player's move (two more
// moves than `plies` on the board, nothing pending) or the game is over. The
// frames run on the virtual clock while the search runs in real time on its
// thread, so the wait is bounded by real time. Each frame's cost while the
// search runs goes to *searching when given.
void WaitAnswer(eng::Engine& e, std::size_t plies, bool draw, std::vector<double>* searching) {
    auto start = Clock::now();
    while (Clock::now() - start < std::chrono::minutes(5)) {
        bool busy = BoardUIMng::instance && BoardUIMng::instance->Busy();
        if (!busy && (ChessMng::Instance().History.size() >= plies + 2 ||
                      GameData::Instance().GameState != GameState::Playing))
            return;
        bool thinking = ChessAIMng::Instance().thinking.load(std::memory_order_acquire);
        auto t = Clock::now();
        e.Step();
        if (draw) e.DrawNow();
        if (thinking && searching) searching->push_back(Ms(Clock::now() - t));
        if (thinking && !draw) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void NewGame(eng::Engine& e, int level) {
    if (GameData::Instance().GameState == GameState::GameEnd) {
        Line(e, "wait 1.5");  // the end screen opens after its pause
        Line(e, "press WinPanel/ClickMainMenu");
        Line(e, "wait 0.6");
        Line(e, "press HomePanel/Click1playerGame");
    } else {
        Line(e, "press GamePageMng/ClickGameMenu");
        Line(e, "press GameMenuPanel/Click1playerGame");
    }
    Line(e, "wait 0.4");
    Line(e, "press PvEstartPanel/SetDifficult(" + std::to_string(level) + ")");
    Line(e, "press PvEstartPanel/ClickPvEStart");
    Line(e, "wait 0.6");
}

void InProcessFigures(const fs::path& dir, int positions) {
    eng::Log::SetEcho(false);
    eng::TextResources::SetRoot(CHESS_ASSETS_DIR);
    eng::KeyValueStore::SetInstance(std::make_shared<eng::MemoryKeyValueStore>());
    eng::Device::SetLanguageOverride("English");
    eng::Advertising::SetInstance(nullptr);
    eng::EngineOptions eo;
    eo.render = true;
    eo.width = 720;
    eo.height = 1280;
    eo.virtualClock = true;
    eng::Engine engine(eo);
    SetupApplication(engine);
    engine.Step();
    Line(engine, "wait 4.5");
    Line(engine, "press HomePanel/Click1playerGame");
    Line(engine, "press PvEstartPanel/SetDifficult(5)");
    Line(engine, "press PvEstartPanel/ClickPvEStart");
    Line(engine, "wait 0.6");

    // Frame cost: idle, then while the level 5 search runs.
    auto frame = [&] {
        auto t = Clock::now();
        engine.Step();
        engine.DrawNow();
        return Ms(Clock::now() - t);
    };
    std::vector<double> idle, searching;
    for (int i = 0; i < 120; ++i) idle.push_back(frame());
    std::printf("frame (update, layout, drawing at 720x1280) of the game page, idle: median %.2f ms, slowest %.2f ms\n",
                Median(idle), Max(idle));

    // The computer's answer at each level over a seeded game's positions.
    std::printf("the computer's answer, from the player's move to its move on the board (%d positions a level):\n",
                positions);
    for (int level = 1; level <= 5; ++level) {
        NewGame(engine, level);
        std::mt19937 rng(11);
        std::vector<double> times;
        for (int i = 0; i < positions; ++i) {
            ChessMng& live = ChessMng::Instance();
            if (GameData::Instance().GameState != GameState::Playing) NewGame(engine, level);
            ChessMng mirror;
            mirror.GameStart(live.GenerateFEN());
            MoveList moves = mirror.GetMove(true, -1);
            if (moves.size() == 0) break;
            Move m = moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(rng)];
            std::size_t plies = live.History.size();
            auto t = Clock::now();
            Line(engine, "drag " + Helper::GetAlge(m.from) + " " + Helper::GetAlge(m.to));
            if (m.promotion) Line(engine, "press PromotionPanel/ClickPiece(4)");
            WaitAnswer(engine, plies, false, nullptr);
            times.push_back(Ms(Clock::now() - t));
            Line(engine, "wait 0.4");
        }
        std::printf("  level %d: median %.1f ms, slowest %.1f ms\n", level, Median(times), Max(times));
    }
    // Frame cost while a search runs: the computer's search after 1. e4 is
    // replaced by one without a depth limit or clock, which runs until it is
    // stopped, and 240 frames are drawn meanwhile.
    NewGame(engine, 5);
    ChessAIMng& ai = ChessAIMng::Instance();
    Line(engine, "drag e2 e4");
    for (int i = 0; i < 600 && !ai.thinking.load(std::memory_order_acquire); ++i) engine.Step();
    auto stop = [&] {
        ai.ForceQuit.store(true);
        ai.Join();
        ai.RestoreFromBackup();
        ai.ForceQuit.store(false);
    };
    stop();
    SearchInputs endless = GameSearchInputs(GameData::Instance(), true, 0);
    endless.depth = ChessAIMng::MaxDepth;
    endless.noClock = true;
    ai.GetMove(endless);
    for (int i = 0; i < 240 && ai.thinking.load(std::memory_order_acquire); ++i) searching.push_back(frame());
    stop();
    std::printf("the same frame while the computer searches on its thread (%zu frames): median %.2f ms, slowest %.2f ms\n",
                searching.size(), Median(searching), Max(searching));
    (void)dir;
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    fs::path dir = fs::temp_directory_path() / ("chess-app-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    ProcessFigures(dir, quick ? 3 : 10);
    InProcessFigures(dir, quick ? 4 : 16);
    fs::remove_all(dir);
    return 0;
}
