#pragma once
// Runs a UCI engine over every position of a game, a step per call of Poll
// (from the frame loop; nothing here waits). The engine is told
// "ucinewgame", then for each position "position fen START moves ..." and
// "go nodes N", which one thread answers the same way every time. Its lines
// are checked before they are believed: a best move that is not legal where
// it was given is dropped (logged), a line that does not parse is passed
// over, and an engine that ends, never answers or answers nothing usable
// fails the analysis with a reason the player is told.
#include <memory>
#include <string>
#include <vector>

#include "analysis/GameAnalysis.h"
#include "analysis/UciTransport.h"
#include "rules/ChessMng.h"

namespace analysis {

class GameAnalyser {
public:
    // The budget per position: enough for the engines of both platforms to
    // find the plain blunders of a game, small enough for a phone.
    static constexpr int kDefaultNodes = 150000;

    struct Options {
        int nodes = kDefaultNodes;
        double startSeconds = 10;     // for "uciok" and "readyok"
        double positionSeconds = 30;  // for each position's "bestmove"
    };

    enum class Phase { Idle, Starting, Analysing, Done, Failed, Cancelled };
    enum class Failure {
        None,
        NoEngine,      // it could not be started
        EngineEnded,   // it ended before the work was done
        NotAnswering,  // it said nothing in time
        Unreadable,    // it printed, but not what a UCI engine prints
        BadGame,       // the game given does not replay
    };

    GameAnalyser(std::unique_ptr<UciTransport> transport, Options options);
    explicit GameAnalyser(std::unique_ptr<UciTransport> transport);
    ~GameAnalyser();
    GameAnalyser(const GameAnalyser&) = delete;
    GameAnalyser& operator=(const GameAnalyser&) = delete;

    // Starts on the game (moves legal from startFen, coordinate form). False
    // when the game does not replay or the engine does not start (Failed).
    bool Begin(const std::string& startFen, const std::vector<std::string>& moves, double now);
    // One step: reads what the engine printed and sends what comes next.
    // now is a clock in seconds (any origin, never going back).
    void Poll(double now);
    // Stops at once: the engine is ended, the work so far is dropped.
    void Cancel();

    Phase State() const { return phase_; }
    Failure Why() const { return failure_; }
    bool Running() const { return phase_ == Phase::Starting || phase_ == Phase::Analysing; }
    // Positions evaluated so far, of Total().
    int Finished() const { return static_cast<int>(result_.positions.size()); }
    int Total() const { return static_cast<int>(result_.moves.size()) + 1; }
    // The analysis, judged, once State() is Done.
    const GameAnalysis& Result() const { return result_; }

    // Most engine lines read in one Poll: an engine that floods its output
    // still leaves the frame its time.
    static constexpr int kLinesPerPoll = 400;

private:
    enum class Step { WaitUciOk, WaitReady, WaitBest };

    void Fail(Failure why, const std::string& log);
    void Handle(const std::string& line, double now);
    void NextPosition(double now);
    void FinishPosition(const std::string& best);
    void Finish();

    std::unique_ptr<UciTransport> transport_;
    Options options_;
    Phase phase_ = Phase::Idle;
    Failure failure_ = Failure::None;
    Step step_ = Step::WaitUciOk;
    double deadline_ = 0;
    int linesSeen_ = 0;       // lines read since the last one understood
    bool heard_ = false;      // any line at all
    bool scored_ = false;
    PositionEval current_;
    ChessMng position_;       // the position being analysed
    GameAnalysis result_;
};

}  // namespace analysis
