#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "rules/ChessMng.h"
#include "../common/MissingTool.h"

namespace {

// A UCI engine on pipes, talked to line by line.
class EngineProcess {
public:
    explicit EngineProcess(const std::string& path) {
        // A write to an engine that has gone must fail, not end the test.
        signal(SIGPIPE, SIG_IGN);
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
        Finish();
        close(from_);
    }
    // Sends quit (unless the input is closed), closes the input and answers
    // the exit status; a process that has not ended within five seconds is
    // killed and answers -1.
    int Finish() {
        if (pid_ <= 0) return status_;
        Send("quit");
        CloseInput();
        if (!Exited(std::chrono::seconds(5))) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
            status_ = -1;
        }
        pid_ = -1;
        return status_;
    }
    // Whether the process ends within wait (its status is then kept).
    bool Exited(std::chrono::milliseconds wait) {
        if (pid_ <= 0) return true;
        const auto until = std::chrono::steady_clock::now() + wait;
        do {
            if (waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = -1;  // reaped: Finish() answers the status kept
                return true;
            }
            usleep(1000);
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }
    void CloseInput() {
        if (to_ >= 0) close(to_);
        to_ = -1;
    }
    void Send(const std::string& line) { Write(line + "\n"); }
    void Write(const std::string& text) {
        for (std::size_t at = 0; to_ >= 0 && at < text.size();) {
            const ssize_t n = write(to_, text.data() + at, text.size() - at);
            if (n <= 0) return;
            at += static_cast<std::size_t>(n);
        }
    }
    pid_t Pid() const { return pid_; }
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
    int status_ = -1;
    std::string buffer_;
};

bool ExitedWell(int status) { return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

TEST(UciPipe, PerftAndBadInputThroughStandardStreams) {
    EngineProcess uci(CHESS_UCI_PATH);
    const auto wait = std::chrono::seconds(60);
    uci.Send("uci");
    ASSERT_TRUE(uci.Until("uciok", wait));
    uci.Send("position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1");
    uci.Send("go perft 3");
    EXPECT_EQ(uci.Until("Nodes searched: ", wait), "Nodes searched: 2812");
    uci.Send("position fen this is not a position at all");
    EXPECT_NE(uci.Until("info string ", wait).value_or("").find("bad FEN: "), std::string::npos);
    // The bad FEN gave the start position, and the moves are played up to
    // the illegal one: black to move after 1. e4.
    uci.Send("position startpos moves e2e4 e2e4");
    EXPECT_NE(uci.Until("info string ", wait).value_or("").find("illegal move e2e4"), std::string::npos);
    EXPECT_EQ(uci.Perft1(), "20");
    // A long count is interrupted, and isready is answered during it.
    uci.Send("go perft 7");
    uci.Send("isready");
    EXPECT_TRUE(uci.Until("readyok", wait));
    uci.Send("stop");
    EXPECT_TRUE(uci.Until("info string perft stopped", wait));
    EXPECT_TRUE(uci.Until("Nodes searched: ", wait));
    EXPECT_TRUE(ExitedWell(uci.Finish()));
}

// Every kind of search against every way of ending it: stop, quit, the end
// of input, and a stop after a command that has to wait for the search.
// Each is answered (the bestmove, or a perft's total) at once; the bound here
// is loose for a busy machine, the times are printed. The process must end
// by itself after quit and after the end of input.
TEST(UciPipe, EverySearchEndsAtOnceHoweverItIsInterrupted) {
    const char* searches[] = {"go depth 30", "go movetime 600000", "go infinite", "go perft 9"};
    struct Interruption {
        const char* name;
        std::vector<std::string> lines;  // then the input ends, when lines is empty
        const char* applied;             // a perft 1 total afterwards ("" none: the process ends)
    };
    const Interruption interruptions[] = {
        {"stop", {"stop"}, "48"},
        {"quit", {"quit"}, ""},
        {"end of input", {}, ""},
        {"position then stop", {"position startpos moves e2e4", "stop"}, "20"},
        {"ucinewgame then stop", {"ucinewgame", "stop"}, "20"},
    };
    const auto bound = std::chrono::seconds(5);
    std::vector<double> millis;
    for (const char* search : searches) {
        for (const Interruption& stop : interruptions) {
            const std::string name = std::string(search) + " / " + stop.name;
            EngineProcess uci(CHESS_UCI_PATH);
            uci.Send("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
            uci.Send(search);
            const bool perft = std::string(search) == "go perft 9";
            // Under way: a search has written its first iteration; a count
            // of this depth writes nothing for minutes.
            if (!perft && !uci.Until("info depth 1 ", std::chrono::seconds(60))) {
                ADD_FAILURE() << name << ": the search did not start";
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const auto sent = std::chrono::steady_clock::now();
            for (const auto& line : stop.lines) uci.Send(line);
            if (stop.lines.empty()) uci.CloseInput();
            const auto answer = uci.Until(perft ? "Nodes searched: " : "bestmove ", bound);
            if (!answer) {
                ADD_FAILURE() << name << ": no answer within " << bound.count() << " s";
                continue;
            }
            const auto took = std::chrono::steady_clock::now() - sent;
            millis.push_back(std::chrono::duration<double, std::milli>(took).count());
            std::printf("%-40s %7.1f ms\n", name.c_str(), millis.back());
            if (*stop.applied) {
                // Still answering, and a command that waited was played.
                EXPECT_EQ(uci.Perft1(), stop.applied) << name;
                EXPECT_TRUE(ExitedWell(uci.Finish())) << name;
            } else {
                EXPECT_TRUE(uci.Exited(bound)) << name << ": still running";
                EXPECT_TRUE(ExitedWell(uci.Finish())) << name;
            }
        }
    }
    std::vector<double> sorted = millis;
    std::sort(sorted.begin(), sorted.end());
    std::printf("time from the interruption to the answer: median %.1f ms, longest %.1f ms (%zu cases)\n",
                sorted[sorted.size() / 2], sorted.back(), sorted.size());
}

// A line of 50 MB is answered like any unknown command, in a short line,
// and costs the process no more than a small fraction of its size.
TEST(UciPipe, AHugeLineIsRefusedInAShortLine) {
    EngineProcess uci(CHESS_UCI_PATH);
    std::string huge(50u << 20, 'x');
    huge += '\n';
    uci.Write(huge);
    uci.Send("isready");
    const auto answer = uci.Until("info string ", std::chrono::seconds(60));
    ASSERT_TRUE(answer);
    EXPECT_LT(answer->size(), 200u);
    EXPECT_TRUE(uci.Until("readyok", std::chrono::seconds(60)));
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The most memory the process has held (sanitizers count their own).
    std::ifstream status("/proc/" + std::to_string(uci.Pid()) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) {
            EXPECT_LT(std::stol(line.substr(6)), 20L * 1024) << line;  // kB
        }
#endif
    EXPECT_TRUE(ExitedWell(uci.Finish()));
}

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
    if (stockfish.empty()) CHESS_MISSING_TOOL("stockfish is not installed (scripts/install-deps installs it); not compared");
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
