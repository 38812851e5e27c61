// One frame of the game page while the computer player searches: update
// (scene objects, frame tasks, tweens) plus layout, and apart from it the
// drawing on the software renderer at 720 x 1280; with the heap allocations
// the main thread makes per frame.
//
//   build/release/bench/game/game_page_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "ai/ChessAIMng.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/TextResources.h"
#include "game/BoardUIMng.h"
#include "game/GameScene.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"
#include "storage/PlayerData.h"

namespace {

std::atomic<long long> g_allocations{0};
thread_local bool t_counting = false;  // only the main thread's frames are counted

// A game against the computer in which the computer is searching: after
// 1. e4 its own search is replaced by one without a depth limit, so that it
// runs for the whole measurement.
struct SearchingGame {
    std::unique_ptr<eng::Engine> engine;
    explicit SearchingGame(bool render) {
        eng::Log::SetEcho(false);
        eng::TextResources::SetRoot(CHESS_ASSETS_DIR);
        auto store = std::make_shared<eng::MemoryKeyValueStore>();
        store->SetInt("First", 1);
        eng::KeyValueStore::SetInstance(store);
        GameData::Refresh();
        PlayerData::Refresh();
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
        GameData::Instance().SetTimerSetting(1);  // no clock: the search runs until stopped
        ai.GetNextMove(ChessAIMng::MaxDepth);
        GameData::Instance().SetTimerSetting(4);
        // The clock keeps running in every frame but never runs out here.
        GameData::Instance().Timer2 = 1e9f;
        engine->StepFrames(60);  // caches, text pictures, the spinning icon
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
    long long before = g_allocations.load();
    t_counting = true;
    for (auto _ : state) {
        game.engine->Step();
        game.engine->Layout();
    }
    t_counting = false;
    Report(state, g_allocations.load() - before);
}
BENCHMARK(BM_GamePageUpdateAndLayoutDuringSearch)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_GamePageDrawing(benchmark::State& state) {
    SearchingGame game(true);
    long long before = g_allocations.load();
    t_counting = true;
    for (auto _ : state) game.engine->DrawNow();
    t_counting = false;
    Report(state, g_allocations.load() - before);
}
BENCHMARK(BM_GamePageDrawing)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
