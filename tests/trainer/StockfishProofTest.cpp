// Forty puzzles drawn from the shipped set, proved again by Debian's
// stockfish at depth 16 with two lines: the stored first move is its best,
// and the second best is clearly worse. Stockfish missing: skipped with the
// reason, except under CI=true, where the suite must prove them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../common/ReadFile.h"
#include "trainer/TrainerPuzzle.h"

namespace {

constexpr const char* kStockfish = "/usr/games/stockfish";

// Runs a UCI engine as a child process over two pipes: to_ feeds its standard input and from_
// reads its standard output. The constructor starts the child and the destructor ends and reaps
// it.
class Uci {
public:
    explicit Uci(const char* path) {
        int in[2], out[2];
        // Leaves pid_ at -1 and both streams null, which the destructor tests before using them.
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            // If the child kept the writing end of its own input, it would not see end of input
            // when the parent closes to_.
            close(in[1]);
            close(out[0]);
            execl(path, path, static_cast<char*>(nullptr));
            // Reached only if execl failed. _exit skips the exit handlers and stdio buffers copied
            // from the test process; the parent then meets end of output.
            _exit(127);
        }
        close(in[0]);
        // With this end still open here, reading would block for ever after the engine died
        // instead of reaching end of output.
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    ~Uci() {
        if (to_) {
            // Quit and close come before waitpid, or the parent would wait for an engine that is
            // itself waiting for input.
            Send("quit");
            std::fclose(to_);
        }
        if (from_) std::fclose(from_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    void Send(const std::string& line) {
        std::fputs((line + "\n").c_str(), to_);
        // A pipe stream is buffered; without the flush the command could stay here while Until
        // waits for its answer.
        std::fflush(to_);
    }
    // Lines up to and including the one starting with word; empty on end of output.
    std::vector<std::string> Until(const std::string& word) {
        std::vector<std::string> lines;
        char buf[8192];
        while (from_ && std::fgets(buf, sizeof buf, from_)) {
            std::string line(buf);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            lines.push_back(line);
            if (line.rfind(word, 0) == 0) return lines;
        }
        return {};
    }

private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

struct Line {
    int score = 0;  // centipawns for the mover; a mate in n as +-(10000 - n)
    std::string first;
};

// The two lines of the deepest completed depth.
std::vector<Line> LinesOf(const std::vector<std::string>& output) {
    std::vector<Line> lines(2);
    std::vector<int> depthOf(2, -1);
    for (const std::string& text : output) {
        std::istringstream in(text);
        std::vector<std::string> w;
        for (std::string s; in >> s;) w.push_back(s);
        if (w.empty() || w[0] != "info") continue;
        int depth = -1, k = 1;
        Line line;
        bool scored = false, bound = false;
        // Stops one short of the end, so the value after a key can be read as w[i + 1].
        for (std::size_t i = 1; i + 1 < w.size(); ++i) {
            if (w[i] == "depth") depth = std::stoi(w[i + 1]);
            else if (w[i] == "multipv") k = std::stoi(w[i + 1]);
            else if (w[i] == "lowerbound" || w[i] == "upperbound") bound = true;
            else if (w[i] == "score" && i + 2 < w.size()) {
                const int v = std::stoi(w[i + 2]);
                // Mate in 2 gives 9998 and being mated in 3 gives -9997, so a quicker mate scores
                // higher. "mate 0", already mated, gives -10000.
                line.score = w[i + 1] == "mate" ? (v > 0 ? 10000 - v : -10000 - v) : v;
                scored = true;
            } else if (w[i] == "pv") {
                line.first = w[i + 1];
                // What follows are moves, not keys.
                break;
            }
        }
        // A score that is only a bound is not final, and info lines without a score or moves say
        // nothing here. At equal depth the later line replaces the earlier one.
        if (!scored || bound || line.first.empty() || k < 1 || k > 2 || depth < depthOf[k - 1]) continue;
        depthOf[k - 1] = depth;
        lines[k - 1] = line;
    }
    // Also the result for empty output, so the caller's check for two lines catches an engine that
    // stopped.
    if (depthOf[1] < 0) lines.resize(1);
    return lines;
}

}  // namespace

TEST(StockfishProof, FortyPuzzlesDrawnAtRandomAreProvedAgain) {
    if (access(kStockfish, X_OK) != 0) {
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true") FAIL() << kStockfish << " is missing: install stockfish (scripts/install-deps)";
        GTEST_SKIP() << kStockfish << " is not installed, so the puzzles cannot be proved again";
    }
    const std::vector<TrainerPuzzle> set = ReadTrainerPuzzles(
        testfiles::ReadFile(std::string(CHESS_ASSETS_DIR) + "/ChallengeData/Trainer/puzzles.csv"));
    ASSERT_GE(set.size(), 40u);
    unsigned seed = 2027;
    if (const char* s = std::getenv("TRAINER_PROOF_SEED")) seed = static_cast<unsigned>(std::strtoul(s, nullptr, 10));
    std::printf("drawing with seed %u (TRAINER_PROOF_SEED)\n", seed);
    std::mt19937 rng(seed);
    // Indices are shuffled and the first forty used, so no puzzle is drawn twice and the seed
    // alone fixes the draw for a given set.
    std::vector<std::size_t> order(set.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);

    // Must come before the first Send: writing to an engine that has died would otherwise kill the
    // whole test run by signal.
    signal(SIGPIPE, SIG_IGN);
    Uci sf(kStockfish);
    sf.Send("uci");
    ASSERT_FALSE(sf.Until("uciok").empty()) << "stockfish does not answer";
    sf.Send("setoption name Threads value 1");
    sf.Send("setoption name Hash value 16");
    // LinesOf needs the second line to compare with the first.
    sf.Send("setoption name MultiPV value 2");
    for (std::size_t n = 0; n < 40; ++n) {
        const TrainerPuzzle& p = set[order[n]];
        SCOPED_TRACE(p.id + " " + p.fen);
        sf.Send("ucinewgame");
        // The engine answers readyok only when it has dealt with the commands before it, so the
        // search starts from a cleared state.
        sf.Send("isready");
        ASSERT_FALSE(sf.Until("readyok").empty());
        sf.Send("position fen " + p.fen);
        sf.Send("go depth 16");
        const std::vector<Line> lines = LinesOf(sf.Until("bestmove"));
        ASSERT_EQ(lines.size(), 2u) << "fewer than two lines";
        EXPECT_EQ(lines[0].first, p.moves[0]) << "stockfish's best is another move";
        if (p.HasTheme("defence")) {
            // In a defence the best move may only hold the balance, so the test is that the
            // alternative loses by two pawns or more.
            EXPECT_LE(lines[1].score, -200) << "the second best holds too";
        } else {
            // Scores of 150 and 40 differ by 110 and pass. Mate in 2 against mate in 3 is 9998 -
            // 9997 = 1 and fails, so a slower second mate is not allowed.
            EXPECT_GE(lines[0].score - lines[1].score, 100) << "the second best is not clearly worse";
        }
    }
}
