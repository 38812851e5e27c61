// One frame of the game page while the computer player searches: update
// (scene objects, frame tasks, tweens) plus layout, and apart from it the
// drawing on the software renderer at 720 x 1280; with the heap allocations
// the main thread makes per frame.
//
//   build/release/bench/game/game_page_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <memory>

#include "ai/ChessAIMng.h"
#include "context/GameSearchInputs.h"
#include "../common/AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/TextResources.h"
#include "game/BoardUIMng.h"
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

}  // namespace

BENCHMARK_MAIN();
