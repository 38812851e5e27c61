// Speed of the computer player over positions from real games (openings,
// middlegames, endgames): the time of one move at every level without a
// clock (median and maximum), nodes per second of the search, and
// stockfish's `go depth 12` nodes per second on the same positions.
//
//   build/release/bench/ai/ai_search_bench                 the table, then the benchmarks
//   build/release/bench/ai/ai_search_bench --table-only    the table alone
#include <benchmark/benchmark.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ai/ChessAIMng.h"
#include "engine/Log.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"

namespace {

// Positions of eight engine games from common openings, taken after the
// opening, around move 14 and around move 31, and four endgames.
const char* const kPositions[] = {
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "r3k2r/1ppn1ppp/p1np1q2/4p3/B2PP3/2P1Q3/PP1N1PPP/R3R1K1 b kq - 2 13",
    "r1r5/2p1n1kp/1p1p2p1/pB1Ppp1n/PPN1P3/2P2P1P/6PK/R3R3 w - - 2 31",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "r2qkb1r/1p1n1p2/4bp2/3Np2p/p1PpP3/3B4/PP1N1PPP/R2Q1RK1 w kq - 2 14",
    "3r4/5pk1/1R6/5P1p/3p4/2n2B2/5PPP/4K3 b - - 0 31",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R b KQkq - 2 5",
    "rn2k2r/2qbppb1/p2p2p1/3P4/1Q1N2pP/4BP2/PPP1B3/2KR3R b kq - 4 15",
    "1r6/3k1p2/3p2p1/1P6/2P4P/1K3PR1/8/8 w - - 1 33",
    "rnbqkb1r/pppp1ppp/5n2/4p3/2P5/2N3P1/PP1PPP1P/R1BQKBNR b KQkq - 0 3",
    "rnb1r1k1/ppp2ppp/8/8/4n3/P1Q1BNP1/4PPBP/R3K2R b KQ - 0 13",
    "4r1k1/p3np1p/B1p3p1/N3P3/5P2/P1R3PP/3r1n2/1R4K1 w - - 1 31",
    "rnbqk2r/ppp1ppbp/3p1np1/8/2PPP3/2N5/PP3PPP/R1BQKBNR w KQkq - 0 5",
    "r2k3r/pppn1pb1/6pp/4pP2/2PnP3/2N1B2P/PP4P1/2KR1B1R w - - 1 15",
    "8/1pk2p2/2p2n2/p1P1rPp1/2R1Pr2/1PR2BKP/P7/8 b - - 11 32",
    "rnbqk1nr/ppp2ppp/4p3/3p4/1b1PP3/2N5/PPP2PPP/R1BQKBNR w KQkq - 2 4",
    "2r1k2r/p1q1npp1/np2p2p/3pP2P/3P4/P6R/2P1NPP1/1RBQK3 w k - 2 14",
    "1r6/p1r2ppk/4p1Nn/1q1pP2P/2nP4/2P2Q1R/5P2/R1B3K1 b - - 1 31",
    "rn1qkbnr/pp2pppp/2p5/3pPb2/3P4/8/PPP2PPP/RNBQKBNR w KQkq - 1 4",
    "r2qkb1r/pp3ppp/4p3/3pn3/8/2P5/PP2BPPP/R1BQR1K1 w kq - 0 14",
    "5rk1/p4ppp/4p3/2P5/3Q4/8/5PPP/1q1R2K1 b - - 8 31",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/8/5NP1/PPPPPPBP/RNBQK2R w KQkq - 0 4",
    "r1b2rk1/ppn1qpp1/2nbp2p/8/N3P3/5NP1/PP1B1PBP/2RQ1RK1 w - - 1 14",
    "6k1/p3rp2/6pp/1P2p3/r7/P1R3P1/5P1P/3R1K2 b - - 4 31",
    "B7/2r5/5npk/p2Pp2p/P1pn3P/2N2P2/6PK/1R6 b - - 0 48",
    "8/5k2/5p2/r4P1p/5K2/1R5P/6P1/8 w - - 8 44",
    "5r1k/R6p/5n2/2p2P2/8/P5RP/2r5/5BK1 w - - 0 46",
    "1R4R1/5p2/5kpp/r7/6PP/8/4rPK1/8 w - - 1 44",
};

struct Player {
    std::unique_ptr<ChessMng> engine = std::make_unique<ChessMng>();
    std::unique_ptr<GameData> data = std::make_unique<GameData>();
    std::unique_ptr<ChessAIMng> ai = std::make_unique<ChessAIMng>(*engine, *data);

    // One computer move at level, no clock, as the game asks for it: thread
    // start, polling, join. Answers seconds and nodes.
    std::pair<double, std::uint64_t> Move(const char* fen, int level) {
        engine->GameStart(fen);
        data->SetTimerSetting(1);
        data->SetDifficulty(level);
        data->SetPlayerColor(!engine->Turn);
        auto start = std::chrono::steady_clock::now();
        ai->GetMove(0, true);
        while (ai->thinking.load(std::memory_order_acquire)) std::this_thread::yield();
        ai->Join();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

void PrintTable() {
    Player p;
    std::printf("%zu positions, one computer move each, no clock\n", std::size(kPositions));
    std::printf("level  depth  qplies  median ms  max ms    nodes/s\n");
    for (int level = 1; level <= 5; ++level) {
        std::vector<double> times;
        double total = 0;
        std::uint64_t nodes = 0;
        for (const char* fen : kPositions) {
            auto [s, n] = p.Move(fen, level);
            times.push_back(s);
            total += s;
            nodes += n;
        }
        double nps = level == 1 || total == 0 ? 0 : static_cast<double>(nodes) / total;
        std::printf("%5d  %5d  %6d  %9.2f  %6.1f  %9.0f\n", level, ChessAIMng::DepthSet[level - 1],
                    ChessAIMng::QSearchPly[level - 1], Median(times) * 1000,
                    *std::max_element(times.begin(), times.end()) * 1000, nps);
    }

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
    for (const char* fen : kPositions) {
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
        for (const char* fen : kPositions) nodes += p.Move(fen, level).second;
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComputerMove)->DenseRange(2, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The evaluation alone, on a middlegame position.
void BM_EvaluateBoard(benchmark::State& state) {
    Player p;
    p.engine->GameStart(kPositions[1]);
    for (auto _ : state) benchmark::DoNotOptimize(p.ai->EvaluateBoardInt());
}
BENCHMARK(BM_EvaluateBoard);

}  // namespace

int main(int argc, char** argv) {
    eng::Log::SetEcho(false);
    bool tableOnly = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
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
