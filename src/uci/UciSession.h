#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ai/ChessAIMng.h"
#include "rules/ChessMng.h"

// The computer player behind the Universal Chess Interface. One session has
// its own rules engine, settings record and computer player, and answers one
// command line at a time; a search runs on the player's worker thread while
// the caller keeps calling Tick(), which counts the search's clock down and
// writes "bestmove" when the worker is done. Every line goes to out.
//
// While a search or a perft count runs, "stop", "quit", "isready", "uci" and
// unknown commands are answered at once; "position", "ucinewgame",
// "setoption" and "go" wait in order until it has ended, since the position
// belongs to the worker. A "stop" ends the running search and every go that
// waits before it. Every search finishes its first iteration before its
// bestmove, however short its time or however soon it is stopped, so the
// move answered has been searched.
class UciSession {
public:
    static constexpr int DefaultDifficulty = 5;
    // A longer line is not read (the caller may hand over its first
    // MaxLine + 1 bytes only).
    static constexpr std::size_t MaxLine = std::size_t{1} << 20;
    // Text from the input is written back in at most this many characters.
    static constexpr std::size_t EchoChars = 100;

    explicit UciSession(std::ostream& out);
    ~UciSession();

    // Handles one command line; false after "quit".
    bool Handle(const std::string& line);
    // While a search runs: counts its clock down, finishes it when the
    // worker is done and then runs the commands that waited for it. Call
    // often (every millisecond or so).
    void Tick();
    // A search or a perft count is running.
    bool Searching() const { return searching || perfting; }
    // Ticks until the running search and the commands waiting behind it
    // have ended; an endless search ("go infinite") is stopped.
    void FinishSearch();
    // Stops the running search and the go commands waiting behind it, as
    // "stop" does (their bestmoves follow).
    void Stop();
    // What "quit" does: stops as Stop() does, then lets the waiting
    // commands run (each go to its first iteration), so that every go is
    // answered before the caller leaves.
    void Quit();
    // text as it may be written back: at most EchoChars characters of valid
    // UTF-8, a byte that starts no character (or a control character) shown
    // as U+FFFD, a cut text ending in "…".
    static std::string Shown(const std::string& text);

    ChessMng& Engine() { return *engine; }
    ChessAIMng& Player() { return *ai; }

private:
    void Emit(const std::string& line);
    void Info(const std::string& reason) { Emit("info string " + reason); }
    // A command that needs the position, which waits for a running search.
    static bool NeedsPosition(const std::string& command);
    void Run(const std::vector<std::string>& words);
    // The commands that waited for the search, until one must wait again.
    void RunWaiting();
    // The search's side of Tick(): the clock, and the bestmove once done.
    void Poll();
    // Stops the running search or count only.
    void StopRunning();
    void Position(const std::vector<std::string>& words);
    // What a go line asks for.
    struct GoLimits {
        std::optional<long long> depth, movetime, perft, nodes, mate;
        long long wtime = -1, btime = -1, winc = 0, binc = 0;
        bool infinite = false;
        std::vector<Move> searchMoves;
        bool restrict = false;  // searchmoves was given
    };
    void Go(const std::vector<std::string>& words);
    GoLimits ReadGo(const std::vector<std::string>& words);
    // The clocks and the budget of a search as the game or the limits have them.
    void SetSearchClocks(const GoLimits& go, float& budget, float& clock);
    void StartPerft(int depth);
    void SetOption(const std::vector<std::string>& words);
    void EndSearch();
    void Iteration(int depth, int score, std::uint64_t nodes, const Move* line, int length);
    // The searching side's clock: seconds left after elapsed seconds.
    float ClockAfter(double elapsed) const;

    std::unique_ptr<ChessMng> engine;
    // The level set by the Difficulty option, and the clocks of the search
    // under way (white's, black's seconds left).
    int difficulty = DefaultDifficulty;
    float clockWhite = 0.0f, clockBlack = 0.0f;
    std::unique_ptr<ChessAIMng> ai;
    std::ostream& out;
    std::mutex outMutex;  // info lines come from the worker thread

    bool searching = false;
    bool endless = false;       // "go infinite": ends only by stop
    bool stopped = false;       // stop asked for: the clock runs out after the first iteration
    // Set by the worker once the first iteration has been searched to its
    // end; until then the search's clock stands still.
    std::atomic<bool> firstIteration{false};
    bool searchWhite = true;    // whose clock the search spends
    float clockStart = 0.0f;    // that clock when the search began
    std::chrono::steady_clock::time_point searchStart;
    std::uint64_t nodeLimit = 0;  // "go nodes", 0 for none
    // A command that came during the search; stop: a stop came after it, so
    // its search is stopped as soon as it has started.
    struct Waiting {
        std::vector<std::string> words;
        bool stop = false;
    };
    std::deque<Waiting> waiting;  // in the order they came
    bool runningWaiting = false;      // RunWaiting() is on the stack

    std::thread perftThread;
    bool perfting = false;
    std::atomic<bool> perftStop{false};
    std::atomic<bool> perftDone{false};
};
