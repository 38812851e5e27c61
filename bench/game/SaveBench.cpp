// The save written after every move: the snapshot of the game into the
// record, both records as XML text and the write to the store, on a game of
// a given length (plies), in memory and on disk (SQLite, synchronous=FULL).
// It runs once the move's slide is over, not in a frame of the animation.
//
//   build/release/bench/game/game_save_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/SqliteKeyValueStore.h"
#include "engine/TextResources.h"
#include "game/BoardUIMng.h"
#include "game/GameScene.h"
#include "rules/ChessMng.h"
#include "context/AppContext.h"
#include "storage/GameData.h"
#include "storage/PlayerData.h"

namespace {

void SaveAfterMove(benchmark::State& state, bool onDisk) {
    eng::Log::SetEcho(false);
    eng::TextResources::SetRoot(CHESS_ASSETS_DIR);
    const std::string folder = std::filesystem::temp_directory_path() / ("chess-save-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::shared_ptr<eng::KeyValueStore> store =
        onDisk ? eng::SqliteKeyValueStore::OpenOrMemory(folder) : std::make_shared<eng::MemoryKeyValueStore>();
    store->SetInt("First", 1);
    {
        const AppContext context(store);
        eng::Engine engine;
        AddGameScene(&engine.Root(), nullptr);
        BoardUIMng& board = BoardUIMng::Instance();
        board.Init();
        board.StartNewGame(3, true, 1, 1, false);
        ChessMng& chess = ChessMng::Instance();
        // A fixed walk through legal moves; a move that would end the game
        // is passed over for the next one.
        for (int ply = 0; ply < state.range(0); ++ply) {
            MoveList moves = chess.GetMove(true, -1);
            bool played = false;
            for (std::size_t k = 0; k < moves.size() && !played; ++k) {
                const Move m = moves[(static_cast<std::size_t>(ply) * 7919 + k) % moves.size()];
                if (m.CapturePiece != '\0') continue;  // keep the material, so the game goes on
                chess.ExecuteMove(m, false);
                const bool ends = chess.CheckMate() || chess.CheckStaleMate() || chess.ThreefoldRepeat() ||
                                  chess.HalfRound >= 99;
                chess.UndoMove();
                if (ends) continue;
                board.ShowMove(m);
                played = true;
            }
            if (!played) break;
        }
        engine.AdvanceSeconds(1.0);
        for (auto _ : state) {
            // A setting changes each time, so that every save writes.
            GameData::Instance().SoundOpen = !GameData::Instance().SoundOpen;
            benchmark::DoNotOptimize(board.SaveProgress());
        }
        state.counters["plies"] = static_cast<double>(chess.History.size());
    }
    std::filesystem::remove_all(folder);
}

void BM_SaveInMemory(benchmark::State& state) { SaveAfterMove(state, false); }
void BM_SaveOnDisk(benchmark::State& state) { SaveAfterMove(state, true); }

}  // namespace

BENCHMARK(BM_SaveInMemory)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveOnDisk)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
