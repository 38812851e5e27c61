// Move-tree leaf counts per second on the standard positions: Perft, every
// leaf made and taken back through ExecuteMove(move, true) / UndoMove, and
// PerftBulk, the last ply counted by the legality test as stockfish's own
// perft counts it; next to stockfish's `go perft 6` (when installed) for the
// start position, in the same run.
//
//   build/release/bench/rules/rules_perft_bench --benchmark_filter=start
//   build/release/bench/rules/rules_perft_bench --benchmark_repetitions=3
//       --benchmark_report_aggregates_only=true   (one command line)
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "rules/ChessMng.h"

extern char** environ;

namespace {

struct Case {
    const char* name;
    const char* fen;
    int depth;
    std::uint64_t leaves;
};

const Case kCases[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, 119060324},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603},
    {"endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6, 11030083},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5, 15833292},
    {"talkchess", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 3894594},
};

void BM_Perft(benchmark::State& state, const Case& c, bool bulk) {
    ChessMng engine;
    engine.GameStart(c.fen);
    std::uint64_t leaves = 0;
    for (auto _ : state) {
        leaves = bulk ? engine.PerftBulk(c.depth) : engine.Perft(c.depth);
        benchmark::DoNotOptimize(leaves);
    }
    if (leaves != c.leaves) state.SkipWithError("wrong leaf count");
    state.counters["leaves"] = static_cast<double>(leaves);
    state.counters["leaves_per_second"] =
        benchmark::Counter(static_cast<double>(leaves) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

// A child process with its standard input and output on pipes.
struct Child {
    pid_t pid = -1;
    FILE* in = nullptr;   // we write
    FILE* out = nullptr;  // we read
};

bool Start(const char* path, Child& child) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0) return false;
    if (pipe(fromChild) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    char* argv[] = {const_cast<char*>(path), nullptr};
    const int rc = posix_spawn(&child.pid, path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    if (rc != 0) {
        close(toChild[1]);
        close(fromChild[0]);
        return false;
    }
    child.in = fdopen(toChild[1], "w");
    child.out = fdopen(fromChild[0], "r");
    return child.in && child.out;
}

// Reads lines until one starts with prefix; answers that line.
std::string ReadUntil(FILE* out, const std::string& prefix) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, out)) {
        std::string line(buf);
        if (line.rfind(prefix, 0) == 0) return line;
    }
    return "";
}

void BM_StockfishPerft(benchmark::State& state) {
    const char* path = "/usr/games/stockfish";
    if (access(path, X_OK) != 0) {
        state.SkipWithError("stockfish is not installed");
        return;
    }
    Child sf;
    if (!Start(path, sf)) {
        state.SkipWithError("stockfish did not start");
        return;
    }
    std::fputs("uci\nisready\n", sf.in);
    std::fflush(sf.in);
    ReadUntil(sf.out, "readyok");
    std::uint64_t leaves = 0;
    for (auto _ : state) {
        // Timed from the command to the total: the start-up is left out.
        std::fputs("position startpos\ngo perft 6\n", sf.in);
        std::fflush(sf.in);
        const std::string total = ReadUntil(sf.out, "Nodes searched:");
        leaves = std::stoull(total.substr(total.find(':') + 1));
    }
    std::fputs("quit\n", sf.in);
    std::fclose(sf.in);
    std::fclose(sf.out);
    waitpid(sf.pid, nullptr, 0);
    if (leaves != 119060324u) state.SkipWithError("unexpected stockfish count");
    state.counters["leaves"] = static_cast<double>(leaves);
    state.counters["leaves_per_second"] =
        benchmark::Counter(static_cast<double>(leaves) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

int Register() {
    for (bool bulk : {false, true})
        for (const Case& c : kCases) {
            const std::string name =
                std::string(bulk ? "PerftBulk/" : "Perft/") + c.name + "/depth:" + std::to_string(c.depth);
            benchmark::RegisterBenchmark(name.c_str(), BM_Perft, c, bulk)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    benchmark::RegisterBenchmark("StockfishPerft/start/depth:6", BM_StockfishPerft)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return 0;
}
const int registered = Register();

}  // namespace

BENCHMARK_MAIN();
