// One frame of the game page while the computer player searches: update
// (scene objects, frame tasks, tweens) plus layout, and apart from it the
// drawing on the software renderer at 720 x 1280; with the heap allocations
// the main thread makes per frame. And the memory a move log of many plies
// holds once drawn (one process per length, so that the resident size is
// that log's):
//
//   build/release/bench/game/game_page_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
//   for n in 8 5000; do build/release/bench/game/game_page_bench --benchmark_filter="BM_MoveLogResident/$n/"; done
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "ai/ChessAIMng.h"
#include "context/GameSearchInputs.h"
#include "../common/AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/TextResources.h"
#include "game/BoardUIMng.h"
#include "game/GamePageMng.h"
#include "game/GameScene.h"
#include "rules/ChessMng.h"
#include "context/AppContext.h"
#include "storage/GameData.h"
#include "storage/PlayerData.h"

namespace {

// A game against the computer in which the computer is searching: after
// 1. e4 its own search is replaced by one without a depth limit, so that it
// runs for the whole measurement.
struct SearchingGame {
    std::unique_ptr<AppContext> context;
    std::unique_ptr<eng::Engine> engine;
    explicit SearchingGame(bool render) {
        eng::Log::SetEcho(false);
        eng::TextResources::SetRoot(CHESS_ASSETS_DIR);
        auto store = std::make_shared<eng::MemoryKeyValueStore>();
        store->SetInt("First", 1);
        context = std::make_unique<AppContext>(store);
        eng::EngineOptions options;
        options.render = render;
        options.width = 720;
        options.height = 1280;
        engine = std::make_unique<eng::Engine>(options);
        AddGameScene(&engine->Root(), nullptr);
        BoardUIMng& board = BoardUIMng::Instance();
        board.Init();
        board.StartNewGame(5, true, 4, 1, true);  // 30 minutes
        engine->StepFrames(5);
        ChessMng& chess = ChessMng::Instance();
        board.ShowMove(*chess.MoveFromCoordinate("e2e4"));
        ChessAIMng& ai = ChessAIMng::Instance();
        for (int i = 0; i < 60 && !ai.thinking; ++i) engine->Step();
        ai.ForceQuit = true;
        ai.Join();
        ai.RestoreFromBackup();
        ai.ForceQuit = false;
        // No clock: the search runs until stopped.
        SearchInputs endless = GameSearchInputs(GameData::Instance(), true, 0);
        endless.depth = ChessAIMng::MaxDepth;
        endless.noClock = true;
        ai.GetMove(endless);
        // The clock keeps running in every frame but never runs out here.
        GameData::Instance().Timer2 = 1e9f;
        engine->StepFrames(200);  // past the page's fade-in (3 s); caches, text pictures, the spinning icon
        engine->Layout();
        if (render) engine->DrawNow();
    }
    ~SearchingGame() {
        ChessAIMng& ai = ChessAIMng::Instance();
        ai.ForceQuit = true;
        ai.Join();
        ai.RestoreFromBackup();
        ai.ForceQuit = false;
        engine.reset();
    }
};

void Report(benchmark::State& state, long long allocations) {
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["searching"] = ChessAIMng::Instance().thinking ? 1 : 0;
}

void BM_GamePageUpdateAndLayoutDuringSearch(benchmark::State& state) {
    SearchingGame game(false);
    bench::AllocationScope allocations;  // the main thread's frames only
    for (auto _ : state) {
        game.engine->Step();
        game.engine->Layout();
    }
    Report(state, allocations.Count());
}
BENCHMARK(BM_GamePageUpdateAndLayoutDuringSearch)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_GamePageDrawing(benchmark::State& state) {
    SearchingGame game(true);
    bench::AllocationScope allocations;
    for (auto _ : state) game.engine->DrawNow();
    Report(state, allocations.Count());
}
BENCHMARK(BM_GamePageDrawing)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Resident memory of this process in MB (Linux; 0 elsewhere).
double ResidentMB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kib = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> kib;
            break;
        }
        status.ignore(1 << 16, '\n');
    }
    return static_cast<double>(kib) / 1024;
}

// A game page at 720 x 1280 whose move log holds range(0) plies, drawn while
// the log scrolls from its newest line to its first: the time of a frame and
// the resident memory before the entries were added and after the frames.
void BM_MoveLogResident(benchmark::State& state) {
    eng::Log::SetEcho(false);
    eng::TextResources::SetRoot(CHESS_ASSETS_DIR);
    auto store = std::make_shared<eng::MemoryKeyValueStore>();
    store->SetInt("First", 1);
    AppContext context(store);
    eng::EngineOptions options;
    options.render = true;
    options.width = 720;
    options.height = 1280;
    eng::Engine engine(options);
    AddGameScene(&engine.Root(), nullptr);
    BoardUIMng::Instance().Init();
    BoardUIMng::Instance().StartNewGame(1, true, 1, 1, false);
    engine.StepFrames(200);  // past the page's fade-in
    engine.DrawNow();
    const double before = ResidentMB();
    GamePageMng& page = GamePageMng::Instance();
    const int plies = static_cast<int>(state.range(0));
    for (int ply = 0; ply < plies; ++ply) {
        const bool white = ply % 2 == 0;
        page.ShowLog(white, white ? std::to_string(ply / 2 + 1) : "", 'n', white ? "g1-f3" : "g8-f6");
    }
    eng::Node* content = page.MoveLogContent;
    const float top = content->anchoredPosition.y;
    int frame = 0;
    for (auto _ : state) {
        // Every line of the log passes through the view once per 200 frames.
        content->anchoredPosition.y = top * static_cast<float>(frame % 200) / 199.0f;
        engine.Step();
        engine.DrawNow();
        ++frame;
    }
    state.counters["resident_MB"] = ResidentMB();
    state.counters["grown_MB"] = ResidentMB() - before;
}
BENCHMARK(BM_MoveLogResident)->Arg(8)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace

BENCHMARK_MAIN();
