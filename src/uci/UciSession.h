#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ai/ChessAIMng.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"

// The computer player behind the Universal Chess Interface. One session has
// its own rules engine, settings record and computer player, and answers one
// command line at a time; a search runs on the player's worker thread while
// the caller keeps calling Tick(), which counts the search's clock down and
// writes "bestmove" when the worker is done. Every line goes to out.
class UciSession {
public:
    static constexpr int DefaultDifficulty = 5;

    explicit UciSession(std::ostream& out);
    ~UciSession();

    // Handles one command line; false after "quit".
    bool Handle(const std::string& line);
    // While a search runs: counts its clock down and finishes it when the
    // worker is done. Call often (every millisecond or so).
    void Tick();
    // A search or a perft count is running.
    bool Searching() const { return searching || perfting; }
    // Ticks until the running search has ended; an endless one ("go
    // infinite") is stopped first.
    void FinishSearch();
    // Stops the running search as "stop" does (its bestmove follows).
    void Stop();

    ChessMng& Engine() { return *engine; }
    ChessAIMng& Player() { return *ai; }

private:
    void Emit(const std::string& line);
    void Info(const std::string& reason) { Emit("info string " + reason); }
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
    std::unique_ptr<GameData> data;
    std::unique_ptr<ChessAIMng> ai;
    std::ostream& out;
    std::mutex outMutex;  // info lines come from the worker thread

    bool searching = false;
    bool endless = false;       // "go infinite": ends only by stop
    bool stopped = false;       // the clock has been run out
    bool searchWhite = true;    // whose clock the search spends
    float clockStart = 0.0f;    // that clock when the search began
    std::chrono::steady_clock::time_point searchStart;
    std::uint64_t nodeLimit = 0;  // "go nodes", 0 for none

    std::thread perftThread;
    bool perfting = false;
    std::atomic<bool> perftStop{false};
    std::atomic<bool> perftDone{false};
};
