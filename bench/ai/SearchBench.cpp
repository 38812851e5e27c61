// Speed of the computer player over positions from real games (openings,
// middlegames, endgames): the time of one move at every level without a
// clock (median and maximum), nodes per second of the search (over all
// positions, and the median of the positions' own), and stockfish's
// `go depth 12` nodes per second on the same positions. Then the slowest
// positions of the matches at level 5, one by one, with their node counts.
//
//   build/release/bench/ai/ai_search_bench                 the tables, then the benchmarks
//   build/release/bench/ai/ai_search_bench --table-only    the tables alone
//   build/release/bench/ai/ai_search_bench --level5        level 5 alone, every position
//       on a line of its own with its nodes, time, processor time, move and
//       score (no stockfish; for profilers and for comparing two builds:
//       bench/ai/compare-level5)
//   build/release/bench/ai/ai_search_bench --level5 FEN...  the same on the positions given
//   build/release/bench/ai/ai_search_bench --level4 [FEN...] the same at level 4
#include <benchmark/benchmark.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GamePositions.h"
#include "ai/ChessAIMng.h"
#include "context/GameSearchInputs.h"
#include "engine/Log.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"

namespace {

// The slowest moves of the computer's matches: level 5 searches 1.1 to 2.1
// million nodes on each.
const char* const kSlowPositions[] = {
    "r1bq1b1r/pppn3p/3k1np1/8/2p5/2N1B1P1/PP2QPBP/2KR3R b - - 7 18",
    "r1bq1b1r/pppn3p/5np1/2k5/2p5/2N1B1P1/PP2QPBP/R3K2R b KQ - 1 15",
    "r1bq1b1r/pppn3p/3k1np1/8/2p2B2/2N3P1/PP2QPBP/R3K2R b KQ - 3 16",
    "r1bq1b1r/pppn3p/5np1/2k5/2p5/2N1B1P1/PP2QPBP/R3K2R b KQ - 5 17",
};

struct Player {
    std::unique_ptr<ChessMng> engine = std::make_unique<ChessMng>();
    std::unique_ptr<GameData> data = std::make_unique<GameData>();
    std::unique_ptr<ChessAIMng> ai = std::make_unique<ChessAIMng>(*engine);

    // Processor seconds of the process so far.
    static double CpuSeconds() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }

    // One computer move at level, no clock, as the game asks for it: thread
    // start to the thread's end. Answers seconds and nodes; cpuSeconds gets
    // the processor time of the move (the worker's, as this thread waits
    // without running), which a busy machine disturbs less than the time.
    std::pair<double, std::uint64_t> Move(const char* fen, int level, double* cpuSeconds = nullptr) {
        engine->GameStart(fen);
        data->SetTimerSetting(1);
        data->SetDifficulty(level);
        data->SetPlayerColor(!engine->Turn);
        const double cpuStart = CpuSeconds();
        auto start = std::chrono::steady_clock::now();
        ai->GetMove(GameSearchInputs(*data, true, 0));
        // The worker clears thinking just before it ends: waiting for its
        // thread waits for the move, without a spinning poll that would take
        // a processor (or the other half of the worker's core) from it.
        ai->Join();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (cpuSeconds) *cpuSeconds = CpuSeconds() - cpuStart;
        return {seconds, level == 1 ? 0 : ai->nodes};
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Talks UCI to a child process.
class UciProcess {
public:
    explicit UciProcess(const char* path) {
        int in[2], out[2];
        if (access(path, X_OK) != 0 || pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl(path, path, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    ~UciProcess() {
        if (to_) {
            Send("quit");
            fclose(to_);
        }
        if (from_) fclose(from_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool Ok() const { return to_ && from_; }
    void Send(const std::string& line) {
        std::fprintf(to_, "%s\n", line.c_str());
        std::fflush(to_);
    }
    // Lines up to and including the first that starts with prefix.
    std::vector<std::string> ReadUntil(const std::string& prefix) {
        std::vector<std::string> lines;
        char buf[4096];
        while (std::fgets(buf, sizeof buf, from_)) {
            std::string line(buf);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            lines.push_back(line);
            if (line.rfind(prefix, 0) == 0) break;
        }
        return lines;
    }

private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

// Value after key in a UCI info line, or -1.
long long InfoValue(const std::string& line, const std::string& key) {
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        if (word == key && in >> word) return std::stoll(word);
    return -1;
}

// A level on the given positions, or with none given on the slow positions
// (and with all, on the game positions before them), one line each: nodes,
// milliseconds, nodes per second, the move and its score.
void PrintLevel(int level, bool all, std::vector<const char*> fens = {}) {
    Player p;
    std::printf("level %d, one move each, no clock\n", level);
    std::printf("     nodes       ms   cpu ms    nodes/s  move   score  position\n");
    if (fens.empty()) {
        if (all) fens.assign(std::begin(kGamePositions), std::end(kGamePositions));
        fens.insert(fens.end(), std::begin(kSlowPositions), std::end(kSlowPositions));
    }
    std::uint64_t nodes = 0;
    double total = 0, cpuTotal = 0;
    std::vector<double> rates;
    for (const char* fen : fens) {
        double cpu = 0;
        auto [s, n] = p.Move(fen, level, &cpu);
        nodes += n;
        total += s;
        cpuTotal += cpu;
        rates.push_back(s > 0 ? static_cast<double>(n) / s : 0);
        std::printf("%10llu  %7.1f  %7.1f  %9.0f  %-5s %6d  %s\n", static_cast<unsigned long long>(n), s * 1000,
                    cpu * 1000, rates.back(),
                    p.ai->resultMove.ToCoordinate().c_str(), p.ai->lastScore, fen);
    }
    std::printf("%10llu  %7.1f  %7.1f  %9.0f  -          -  all (median nodes/s %.0f)\n",
                static_cast<unsigned long long>(nodes), total * 1000, cpuTotal * 1000,
                total > 0 ? static_cast<double>(nodes) / total : 0, Median(rates));
}

void PrintTable() {
    Player p;
    std::printf("%zu positions, one computer move each, no clock\n", std::size(kGamePositions));
    // (The last column divides by processor time: a busy machine delays the
    // start of the worker's thread, which the time counts and it does not.)
    std::printf("level  depth  qplies  median ms  max ms    nodes/s  median nodes/s  by processor time\n");
    for (int level = 1; level <= 5; ++level) {
        std::vector<double> times, rates, cpuRates;
        double total = 0;
        std::uint64_t nodes = 0;
        for (const char* fen : kGamePositions) {
            double cpu = 0;
            auto [s, n] = p.Move(fen, level, &cpu);
            times.push_back(s);
            rates.push_back(s > 0 ? static_cast<double>(n) / s : 0);
            cpuRates.push_back(cpu > 0 ? static_cast<double>(n) / cpu : 0);
            total += s;
            nodes += n;
        }
        double nps = level == 1 || total == 0 ? 0 : static_cast<double>(nodes) / total;
        std::printf("%5d  %5d  %6d  %9.2f  %6.1f  %9.0f  %14.0f  %17.0f\n", level, ChessAIMng::DepthSet[level - 1],
                    ChessAIMng::QSearchPly[level - 1], Median(times) * 1000,
                    *std::max_element(times.begin(), times.end()) * 1000, nps, level == 1 ? 0 : Median(rates),
                    level == 1 ? 0 : Median(cpuRates));
    }
    std::printf("\n");
    PrintLevel(5, false);
    std::printf("\n");

    UciProcess sf("/usr/games/stockfish");
    if (!sf.Ok()) {
        std::printf("stockfish: /usr/games/stockfish not found\n");
        return;
    }
    sf.Send("uci");
    sf.ReadUntil("uciok");
    sf.Send("setoption name Threads value 1");
    sf.Send("isready");
    sf.ReadUntil("readyok");
    long long nodes = 0, ms = 0;
    for (const char* fen : kGamePositions) {
        sf.Send("ucinewgame");
        sf.Send(std::string("position fen ") + fen);
        sf.Send("go depth 12");
        long long n = 0, t = 0;
        for (const auto& line : sf.ReadUntil("bestmove")) {
            if (line.rfind("info", 0) != 0) continue;
            long long ln = InfoValue(line, "nodes"), lt = InfoValue(line, "time");
            if (ln >= 0) n = ln;
            if (lt >= 0) t = lt;
        }
        nodes += n;
        ms += t;
    }
    std::printf("stockfish go depth 12, 1 thread: %lld nodes in %lld ms, %.0f nodes/s\n", nodes, ms,
                ms ? nodes * 1000.0 / static_cast<double>(ms) : 0.0);
}

// Nodes per second of a level-N search over all positions.
void BM_ComputerMove(benchmark::State& state) {
    Player p;
    const int level = static_cast<int>(state.range(0));
    std::uint64_t nodes = 0;
    for (auto _ : state)
        for (const char* fen : kGamePositions) nodes += p.Move(fen, level).second;
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComputerMove)->DenseRange(2, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The evaluation alone, on a middlegame position.
void BM_EvaluateBoard(benchmark::State& state) {
    Player p;
    p.engine->GameStart(kGamePositions[1]);
    for (auto _ : state) benchmark::DoNotOptimize(p.ai->EvaluateBoardInt());
}
BENCHMARK(BM_EvaluateBoard);

}  // namespace

int main(int argc, char** argv) {
    eng::Log::SetEcho(false);
    bool tableOnly = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--level5") == 0 || std::strcmp(argv[i], "--level4") == 0) {
            PrintLevel(argv[i][7] - '0', true, std::vector<const char*>(argv + i + 1, argv + argc));
            return 0;
        }
        if (std::strcmp(argv[i], "--table-only") == 0) tableOnly = true;
        else args.push_back(argv[i]);
    }
    PrintTable();
    if (tableOnly) return 0;
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
