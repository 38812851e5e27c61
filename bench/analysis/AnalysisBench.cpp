// The analysis of a 40-move game at the default strength, timed:
//
//   build/release/bench/analysis/analysis_bench [ENGINE] [NODES] [RUNS]
//
// The game is the engine's own: it plays itself at 3000 nodes a move from
// the opening position until 80 plies are made (the same game every time
// for the same engine), printed as coordinate moves so that the browser's
// benchmark can take it. Then the whole game is analysed RUNS times (3) as
// the game does it, and the time of each run and its median are printed
// with the nodes per position.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "analysis/GameAnalyser.h"
#include "analysis/ProcessTransport.h"
#include "analysis/UciLine.h"
#include "rules/ChessMng.h"

using namespace analysis;

namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Waits (this is a benchmark, not the game) for a line that starts so.
std::string WaitFor(UciTransport& t, const std::string& start) {
    std::string line;
    const double until = Now() + 60;
    while (Now() < until) {
        if (t.Receive(line)) {
            if (line.rfind(start, 0) == 0) return line;
            continue;
        }
        if (t.Status() == UciTransport::State::Ended) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::fprintf(stderr, "no \"%s\" from the engine\n", start.c_str());
    std::exit(1);
}

std::vector<std::string> SelfPlay(const std::string& engine, int plies) {
    ProcessTransport t(engine);
    std::string error;
    if (!t.Start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    t.Send("uci");
    WaitFor(t, "uciok");
    t.Send("setoption name Threads value 1");
    t.Send("ucinewgame");
    t.Send("isready");
    WaitFor(t, "readyok");
    std::vector<std::string> moves;
    ChessMng board;
    if (!board.GameStart(ChessMng::DefaultPos)) std::exit(1);
    while (static_cast<int>(moves.size()) < plies) {
        std::string position = "position startpos moves";
        for (const auto& m : moves) position += " " + m;
        t.Send(position);
        t.Send("go nodes 3000");
        const std::optional<std::string> best = ParseBestMove(WaitFor(t, "bestmove"));
        const std::optional<Move> legal = best ? board.MoveFromCoordinate(*best) : std::nullopt;
        if (!legal) break;  // the game is over before its 80 plies
        board.ExecuteMove(*legal, true);
        moves.push_back(*best);
    }
    t.Quit();
    return moves;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string engine = argc > 1 ? argv[1] : DefaultEnginePath();
    const int nodes = argc > 2 ? std::atoi(argv[2]) : GameAnalyser::kDefaultNodes;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const std::vector<std::string> game = SelfPlay(engine, 80);
    std::printf("game (%zu plies):", game.size());
    for (const auto& m : game) std::printf(" %s", m.c_str());
    std::printf("\n");
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        GameAnalyser a(std::make_unique<ProcessTransport>(engine), [&] {
            GameAnalyser::Options o;
            o.nodes = nodes;
            return o;
        }());
        const double start = Now();
        if (!a.Begin(ChessMng::DefaultPos, game, start)) return 1;
        while (a.Running()) {
            a.Poll(Now());
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        const double seconds = Now() - start;
        if (a.State() != GameAnalyser::Phase::Done) {
            std::fprintf(stderr, "the analysis failed\n");
            return 1;
        }
        const GameAnalysis& r = a.Result();
        times.push_back(seconds);
        std::printf("run %d: %d positions at %d nodes: %.2f s (white %.0f%% %d/%d/%d, black %.0f%% %d/%d/%d)\n", run + 1,
                    static_cast<int>(r.positions.size()), nodes, seconds, r.white.accuracy, r.white.blunders,
                    r.white.mistakes, r.white.inaccuracies, r.black.accuracy, r.black.blunders, r.black.mistakes,
                    r.black.inaccuracies);
    }
    std::sort(times.begin(), times.end());
    std::printf("median: %.2f s for %zu positions at %d nodes each\n", times[times.size() / 2], game.size() + 1, nodes);
    return 0;
}
