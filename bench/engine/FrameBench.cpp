// Cost of one frame of the demonstration scene grown to a few hundred
// nodes: update (scene objects, tasks, tweens) plus layout, and drawing on
// the software renderer; with the number of heap allocations per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TextResources.h"
#include "engine/demo/DemoScene.h"

namespace {
std::atomic<long long> g_allocations{0};

int CountNodes(const eng::Node& n) {
    int c = 1;
    for (const eng::Node* child : n.children()) c += CountNodes(*child);
    return c;
}

void Report(benchmark::State& state, eng::Engine& engine, long long allocations) {
    state.counters["nodes"] = CountNodes(engine.Root());
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_UpdateAndLayout(benchmark::State& state) {
    eng::Log::SetEcho(false);
    eng::TextResources::SetRoot(CHESS_ASSETS_DIR);
    eng::Engine engine;
    demo::BuildDemoScene(engine, engine.Root(), static_cast<int>(state.range(0)));
    engine.StepFrames(10);  // first frames: Start, caches
    engine.Layout();
    long long before = g_allocations.load();
    for (auto _ : state) {
        engine.Step();
        engine.Layout();
    }
    Report(state, engine, g_allocations.load() - before);
}
BENCHMARK(BM_UpdateAndLayout)->Arg(150)->Unit(benchmark::kMicrosecond);

void BM_FrameWithSoftwareDrawing(benchmark::State& state) {
    eng::Log::SetEcho(false);
    eng::TextResources::SetRoot(CHESS_ASSETS_DIR);
    eng::EngineOptions options;
    options.render = true;
    options.width = 720;
    options.height = 1280;
    eng::Engine engine(options);
    demo::BuildDemoScene(engine, engine.Root(), static_cast<int>(state.range(0)));
    engine.StepFrames(10);
    engine.DrawNow();  // text pictures are made on the first drawing
    long long before = g_allocations.load();
    for (auto _ : state) {
        engine.Step();
        engine.DrawNow();
    }
    Report(state, engine, g_allocations.load() - before);
}
BENCHMARK(BM_FrameWithSoftwareDrawing)->Arg(150)->Unit(benchmark::kMillisecond);
}  // namespace

// Counts every C++ heap allocation of the process.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
