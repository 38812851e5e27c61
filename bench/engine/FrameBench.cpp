// Cost of one frame of the demonstration scene grown to a few hundred
// nodes: update (scene objects, tasks, tweens) plus layout, and drawing on
// the software renderer; with the number of heap allocations per frame.
#include <benchmark/benchmark.h>

#include "../common/AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TextResources.h"
#include "engine/demo/DemoScene.h"

namespace {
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
    bench::AllocationScope allocations;
    for (auto _ : state) {
        engine.Step();
        engine.Layout();
    }
    Report(state, engine, allocations.Count());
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
    bench::AllocationScope allocations;
    for (auto _ : state) {
        engine.Step();
        engine.DrawNow();
    }
    Report(state, engine, allocations.Count());
}
BENCHMARK(BM_FrameWithSoftwareDrawing)->Arg(150)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
