#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "rules/ChessMng.h"

namespace {

// Runs chess-uci with input on its standard input; answers what it wrote.
std::string RunUci(const std::string& input, int* status) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return "";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        execl(CHESS_UCI_PATH, CHESS_UCI_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    ssize_t written = write(in[1], input.data(), input.size());
    (void)written;
    close(in[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    waitpid(pid, status, 0);
    return text;
}

TEST(UciPipe, PerftAndBadInputThroughStandardStreams) {
    int status = -1;
    const std::string text = RunUci(
        "uci\n"
        "position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1\n"
        "go perft 3\n"
        "position fen this is not a position at all\n"
        "position startpos moves e2e4 e2e4\n"
        "go perft 1\n"
        "go perft 7\n"
        "isready\n"
        "stop\n"
        "quit\n",
        &status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(text.find("uciok\n"), std::string::npos);
    EXPECT_NE(text.find("\n\nNodes searched: 2812\n"), std::string::npos) << text;
    EXPECT_NE(text.find("info string bad FEN: "), std::string::npos);
    EXPECT_NE(text.find("info string illegal move e2e4"), std::string::npos);
    // The bad FEN gave the start position, and the moves were played up to
    // the illegal one: black to move after 1. e4.
    EXPECT_NE(text.find("\n\nNodes searched: 20\n"), std::string::npos) << text;
    // The long count was interrupted: isready was answered during it.
    EXPECT_NE(text.find("readyok"), std::string::npos) << text;
    EXPECT_NE(text.find("info string perft stopped"), std::string::npos) << text;
}

TEST(UciPipe, EndOfInputLetsTheSearchFinish) {
    int status = -1;
    const std::string text = RunUci("position startpos\ngo depth 3\n", &status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(text.find("info depth 3 "), std::string::npos) << text;
    EXPECT_NE(text.find("bestmove "), std::string::npos) << text;
}

// A UCI engine on pipes, talked to line by line.
class EngineProcess {
public:
    explicit EngineProcess(const std::string& path) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~EngineProcess() {
        Send("quit");
        close(to_);
        int status = 0;
        // A process that does not end on quit is not waited for for ever.
        for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i) usleep(10000);
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        close(from_);
    }
    void Send(const std::string& line) {
        const std::string text = line + "\n";
        ssize_t n = write(to_, text.data(), text.size());
        (void)n;
    }
    // The next line, or nothing when none came by the deadline.
    std::optional<std::string> Line(std::chrono::steady_clock::time_point until) {
        for (;;) {
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{from_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buf[4096];
            const ssize_t n = read(from_, buf, sizeof buf);
            if (n <= 0) return std::nullopt;
            buffer_.append(buf, static_cast<std::size_t>(n));
        }
    }
    // Lines up to and with the first that starts with prefix.
    std::optional<std::string> Until(const std::string& prefix, std::chrono::milliseconds wait) {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (auto line = Line(until))
            if (line->rfind(prefix, 0) == 0) return line;
        return std::nullopt;
    }
    // The answer to a go: a search that is still going after a while is
    // stopped, as a GUI would; either way a bestmove must come.
    std::optional<std::string> Bestmove(const std::string& go) {
        Send(go);
        if (auto best = Until("bestmove ", std::chrono::milliseconds(1000))) return best->substr(9);
        Send("stop");
        if (auto best = Until("bestmove ", std::chrono::seconds(60))) return best->substr(9);
        return std::nullopt;
    }
    std::optional<std::string> Perft1() {
        Send("go perft 1");
        auto line = Until("Nodes searched: ", std::chrono::seconds(60));
        return line ? std::optional<std::string>(line->substr(16)) : std::nullopt;
    }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    std::string buffer_;
};

std::string StockfishPath() {
    if (const char* env = std::getenv("STOCKFISH")) return env;
    for (const char* p : {"/usr/games/stockfish", "/usr/bin/stockfish", "/usr/local/bin/stockfish"})
        if (std::filesystem::exists(p)) return p;
    return "";
}

// Odd position and go commands, each answered by both engines: both give a
// bestmove, read the same position (the same number of moves and the same
// verdict of no move), and ours is legal in the position the other engine
// sees; a searchmoves list holds for both.
TEST(UciPipe, OddCommandsAreAnsweredWithABestmoveLikeAnotherEngine) {
    const std::string stockfish = StockfishPath();
    if (stockfish.empty()) GTEST_SKIP() << "stockfish is not installed (scripts/install-deps installs it); not compared";
    struct Case {
        const char* position;
        const char* go;
        std::vector<std::string> among;  // the bestmove is one of these (empty: any)
    };
    const char* mate = "position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 30";
    const Case cases[] = {
        {"position startpos", "go depth 0", {}},
        {"position startpos moves e2e4", "go depth -1", {}},
        {"position startpos", "go depth 31", {}},
        {"position startpos", "go depth 1000", {}},
        {"position startpos", "go nodes 5000", {}},
        {"position startpos", "go nodes 0", {}},
        {mate, "go mate 1", {"a1a8"}},
        {"position startpos", "go depth 3 searchmoves a2a3 h2h3", {"a2a3", "h2h3"}},
        {"position startpos", "go searchmoves g1f3", {"g1f3"}},
        {"position startpos", "go movetime -1", {}},
        {"position startpos", "go movetime 0", {}},
        {"position startpos moves e2e4 e7e5", "go wtime 1000 btime 1000 winc -1 binc -1", {}},
        {"position startpos", "go wtime 40000000000 btime 40000000000", {}},
        {"position startpos", "go wtime -500 btime 1000", {}},
        {"position startpos", "go movestogo 0 wtime 1000 btime 1000", {}},
        {"position startpos", "go infinite", {}},
        {"position startpos", "go ponder", {}},
        {"position startpos", "go", {}},
        {"position startpos moves e2e4 e7e5 e1e3", "go depth 2", {}},
        {"position startpos moves e2e4 zz e7e5", "go depth 2", {}},
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 e1g1", "go depth 2", {}},
        {"position startpos moves e7e5", "go depth 2", {}},
        {"position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 30 moves a1a8", "go depth 2", {"(none)"}},
        {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go depth 3", {"(none)"}},
    };
    EngineProcess ours(CHESS_UCI_PATH), theirs(stockfish);
    for (EngineProcess* e : {&ours, &theirs}) {
        e->Send("uci");
        ASSERT_TRUE(e->Until("uciok", std::chrono::seconds(30)));
    }
    for (const Case& c : cases) {
        const std::string name = std::string(c.position) + " / " + c.go;
        ours.Send(c.position);
        theirs.Send(c.position);
        // The same position: the same count of moves.
        EXPECT_EQ(ours.Perft1(), theirs.Perft1()) << name;
        theirs.Send("d");
        auto fenLine = theirs.Until("Fen: ", std::chrono::seconds(30));
        ASSERT_TRUE(fenLine) << name;
        const std::string fen = fenLine->substr(5);

        auto mine = ours.Bestmove(c.go);
        auto other = theirs.Bestmove(c.go);
        ASSERT_TRUE(mine) << "no bestmove from chess-uci for " << name;
        ASSERT_TRUE(other) << "no bestmove from stockfish for " << name;
        const std::string best = mine->substr(0, mine->find(' '));
        const std::string theirBest = other->substr(0, other->find(' '));
        EXPECT_EQ(best == "(none)", theirBest == "(none)") << name << ": " << best << " / " << theirBest;
        if (best != "(none)") {
            ChessMng position;
            ASSERT_TRUE(position.GameStart(fen)) << fen;
            EXPECT_TRUE(position.MoveFromCoordinate(best).has_value()) << name << ": " << best << " in " << fen;
        }
        if (!c.among.empty()) {
            EXPECT_NE(std::find(c.among.begin(), c.among.end(), best), c.among.end()) << name << ": " << best;
            EXPECT_NE(std::find(c.among.begin(), c.among.end(), theirBest), c.among.end()) << name << ": " << theirBest;
        }
    }
}

}  // namespace
