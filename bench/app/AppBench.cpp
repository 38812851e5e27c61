// Figures a player feels, on this machine:
//   1. start-up: the `chess` program from its start to the first drawn frame
//      that shows the splash (headless, a script that writes that frame and
//      ends), as a process: loading, SDL, fonts, store, the splash scene. The
//      splash fades in from black, so the first frame drawn is black; the
//      frame that shows it is the first at a tenth of the splash's
//      brightness, some frames later on the game's clock;
//   2. memory: the peak resident memory of the `chess` program over a game
//      of twenty moves at level 3 (bench/app/level3-game.txt) with a drawn
//      frame after every move; the benchmark fails when a move is refused;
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
#include <SDL_image.h>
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

#include <nlohmann/json.hpp>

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

// The player's moves of bench/app/level3-game.txt, "e2 e4" each.
std::vector<std::string> Level3Game() {
    std::vector<std::string> moves;
    std::ifstream in(CHESS_SOURCE_DIR "/bench/app/level3-game.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') moves.push_back(line);
    return moves;
}

// The first of the player's moves that the game did not play, from the
// move log of a `dump`; empty when every one was played.
std::string RefusedMove(const fs::path& dump, const std::vector<std::string>& moves) {
    std::ifstream in(dump);
    if (!in) return "no dump was written";
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("log")) return "the dump cannot be read";
    std::size_t played = 0;
    for (const auto& e : j["log"])
        if (e.value("white", false)) ++played;
    if (played >= moves.size()) return "";
    return "move " + std::to_string(played + 1) + " (" + moves[played] + ") was refused";
}

// The mean of the RGB channels of a screenshot; -1 when it cannot be read.
double Brightness(const fs::path& png) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return -1;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return -1;
    double sum = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) sum += row[4 * x] + row[4 * x + 1] + row[4 * x + 2];
    }
    const double mean = sum / (3.0 * s->w * s->h);
    SDL_FreeSurface(s);
    return mean;
}

// The splash after `frames` frames on the game's clock: the run's wall time
// and peak memory, and the screenshot's brightness.
struct SplashRun {
    double ms;
    long rss;
    double brightness;
};
SplashRun RunSplash(const fs::path& dir, int frames) {
    const fs::path script = dir / "splash.txt", shot = dir / "splash.png";
    {
        std::ofstream out(script);
        if (frames > 0) out << "wait " << frames / 60.0 << "\n";
        out << "screenshot " << shot.string() << "\n";
    }
    fs::remove_all(dir / "data");
    fs::remove(shot);
    auto [ms, rss] = RunChess(script, dir / "data");
    return {ms, rss, Brightness(shot)};
}

bool ProcessFigures(const fs::path& dir, int runs) {
    // The first frame that shows the splash: a tenth of the brightness it
    // has at the end of its fade-in (3 s), found by halving.
    const double full = RunSplash(dir, 180).brightness;
    if (full <= 0) {
        std::fprintf(stderr, "the splash's screenshot cannot be read\n");
        return false;
    }
    int low = 0, high = 180;  // black at `low`, shown at `high`
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        (RunSplash(dir, mid).brightness >= full / 10 ? high : low) = mid;
    }
    std::vector<double> firstMs, shownMs;
    long startRss = 0;
    for (int i = 0; i < runs; ++i) {
        firstMs.push_back(RunSplash(dir, 0).ms);
        SplashRun shown = RunSplash(dir, high);
        // Headless, the game's clock does not wait for the real one: on a
        // screen at 60 frames a second those frames take at least high/60 s.
        shownMs.push_back(std::max(shown.ms, firstMs.back() + high * 1000.0 / 60.0));
        startRss = std::max(startRss, shown.rss);
    }
    std::printf("start-up to the first drawn frame that shows the splash (process, %d runs): median %.0f ms, "
                "slowest %.0f ms; peak resident memory %ld KiB\n",
                runs, Median(shownMs), Max(shownMs), startRss);
    std::printf("  (the first frame, black as the splash fades in from it: median %.0f ms; the splash shows %d "
                "frames later, %.0f ms on a 60 Hz screen)\n",
                Median(firstMs), high, high * 1000.0 / 60.0);

    const std::vector<std::string> moves = Level3Game();
    const fs::path game = dir / "game.txt", end = dir / "end.json";
    {
        std::ofstream g(game);
        g << "wait 4.5\npress HomePanel/Click1playerGame\npress PvEstartPanel/SetDifficult(3)\n"
             "press PvEstartPanel/ClickPvEStart\nwait 0.6\n";
        for (const std::string& m : moves)
            g << "drag " << m << "\nthink\nwait 0.4\nscreenshot " << (dir / "g.png").string() << "\n";
        g << "dump " << end.string() << "\n";
    }
    fs::remove_all(dir / "data");
    auto [gameMs, gameRss] = RunChess(game, dir / "data");
    if (const std::string refused = RefusedMove(end, moves); !refused.empty()) {
        std::fprintf(stderr, "the %zu-move game at level 3: %s\n", moves.size(), refused.c_str());
        return false;
    }
    std::printf("peak resident memory over a %zu-move game at level 3 (process): %ld KiB (%.1f s of wall time)\n",
                moves.size(), gameRss, gameMs / 1000.0);
    return true;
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
    // An unfinished game is still saved: the setup asks before it replaces it.
    std::string error;
    eng::ScriptRunner::RunLine(e, "press PvEstartPanel/ClickReplaceConfirm", error, nullptr);
    Line(e, "wait 0.6");
}

void InProcessFigures(const fs::path& dir, int positions) {
    eng::Log::SetEcho(false);
    eng::TextResources::SetRoot(CHESS_ASSETS_DIR);
    eng::KeyValueStore::SetInstance(std::make_shared<eng::MemoryKeyValueStore>());
    eng::Device::SetLanguageOverride("English");
    eng::Advertising::SetInstance(std::make_shared<eng::LoggingAdvertising>());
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
    const bool ok = ProcessFigures(dir, quick ? 3 : 10);
    if (ok) InProcessFigures(dir, quick ? 4 : 16);
    fs::remove_all(dir);
    return ok ? 0 : 1;
}
