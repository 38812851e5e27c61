/*
 * Drives a UCI engine through one game as a state machine. Begin replays the game and sends "uci";
 * each Poll then passes the received lines to Handle, where step_ says which answer is awaited.
 * NextPosition asks about the position numbered Finished(), and FinishPosition checks and stores
 * the answer, then plays the game's move on position_, so that the board and result_.positions
 * advance together. A run ends in Finish, Fail or Cancel, and each of them quits the transport.
 */
#include "analysis/GameAnalyser.h"

#include <optional>

#include "analysis/UciLine.h"
#include "engine/Log.h"

namespace analysis {

GameAnalyser::GameAnalyser(std::unique_ptr<UciTransport> transport, Options options)
    : transport_(std::move(transport)), options_(options) {}

GameAnalyser::GameAnalyser(std::unique_ptr<UciTransport> transport) : GameAnalyser(std::move(transport), Options{}) {}

// Quit is called here in whatever phase the run is, so a transport must accept it a second time,
// after Finish or Fail, and also without a Start.
GameAnalyser::~GameAnalyser() {
    if (transport_) transport_->Quit();
}

void GameAnalyser::Fail(Failure why, const std::string& log) {
    eng::Log::Warning("analysis: " + log);
    if (transport_) transport_->Quit();
    phase_ = Phase::Failed;
    failure_ = why;
}

bool GameAnalyser::Begin(const std::string& startFen, const std::vector<std::string>& moves, double now) {
    result_ = {};
    result_.moves = moves;
    result_.nodes = options_.nodes;
    failure_ = Failure::None;
    // The game must replay here before an engine is troubled with it.
    ChessMng check;
    if (!check.GameStart(startFen)) {
        Fail(Failure::BadGame, "the start position is not playable: " + startFen);
        return false;
    }
    // The rules engine's own FEN, not the caller's text, is kept from here on: it sets up
    // position_, opens each "position" command and is what the result carries.
    result_.startFen = check.GenerateFEN();
    for (const std::string& m : moves) {
        const std::optional<Move> legal = check.MoveFromCoordinate(m);
        if (!legal || !check.ExecuteMove(*legal, true)) {
            Fail(Failure::BadGame, "the game does not replay at " + m);
            return false;
        }
    }
    if (!position_.GameStart(result_.startFen)) return false;
    std::string error;
    if (!transport_ || !transport_->Start(error)) {
        Fail(Failure::NoEngine, error.empty() ? "no engine" : error);
        return false;
    }
    phase_ = Phase::Starting;
    step_ = Step::WaitUciOk;
    linesSeen_ = 0;
    heard_ = false;
    deadline_ = now + options_.startSeconds;
    transport_->Send("uci");
    return true;
}

void GameAnalyser::Cancel() {
    if (!Running()) return;
    transport_->Quit();
    phase_ = Phase::Cancelled;
    eng::Log::Info("analysis: cancelled after " + std::to_string(Finished()) + " of " + std::to_string(Total()));
}

void GameAnalyser::Poll(double now) {
    if (!Running()) return;
    std::string line;
    // Handle may end the run, so Running() is asked again before each line. Lines are taken before
    // the status is looked at, so that an answer printed just before the engine ended still
    // counts.
    for (int n = 0; n < kLinesPerPoll && Running() && transport_->Receive(line); ++n) Handle(line, now);
    if (!Running()) return;
    if (transport_->Status() == UciTransport::State::Ended) {
        // One that ends before saying a word did not start (a worker whose
        // script is missing ends that way).
        if (!heard_) {
            Fail(Failure::NoEngine, "the engine ended without a word");
            return;
        }
        Fail(Failure::EngineEnded, "the engine ended after " + std::to_string(Finished()) + " of " +
                                       std::to_string(Total()) + " positions");
        return;
    }
    // The deadline belongs to the step, not to the last line: an info line resets linesSeen_ but
    // wins no more time, so by default a search has 30 seconds to reach its "bestmove".
    if (now > deadline_) {
        // Lines that meant nothing tell an engine that speaks another
        // language from one that is silent.
        if (linesSeen_ > 0) Fail(Failure::Unreadable, "the engine's " + std::to_string(linesSeen_) +
                                                          " lines since the last understood were no answer");
        else Fail(Failure::NotAnswering, "the engine did not answer in time");
    }
}

void GameAnalyser::Handle(const std::string& line, double now) {
    ++linesSeen_;
    heard_ = true;
    switch (step_) {
        case Step::WaitUciOk:
            if (line == "uciok") {
                linesSeen_ = 0;
                // Options may be set only after "uciok". The "readyok" that answers "isready"
                // tells that the engine has taken in the commands before it, so the first position
                // waits for that.
                transport_->Send("setoption name Threads value 1");
                transport_->Send("ucinewgame");
                transport_->Send("isready");
                step_ = Step::WaitReady;
                deadline_ = now + options_.startSeconds;
            }
            return;
        case Step::WaitReady:
            if (line == "readyok") {
                linesSeen_ = 0;
                phase_ = Phase::Analysing;
                NextPosition(now);
            }
            return;
        case Step::WaitBest:
            if (std::optional<UciInfo> info = ParseInfo(line)) {
                linesSeen_ = 0;
                if (info->multipv != 1) return;
                // A bound is the engine's guess while it looks on; the last
                // exact score is kept over it.
                if (info->bound && scored_) return;
                // Each exact score replaces the one before, so the last one stands when "bestmove"
                // comes. An exact 30 followed by a bound of 55 stays 30; a bound is taken only
                // while there is no score at all.
                current_.score = info->score;
                current_.pv = std::move(info->pv);
                scored_ = true;
                return;
            }
            if (std::optional<std::string> best = ParseBestMove(line)) {
                linesSeen_ = 0;
                FinishPosition(*best);
                // FinishPosition may have failed the run and quit the engine, which must then be
                // sent nothing more.
                if (Running()) NextPosition(now);
            }
            return;
    }
}

void GameAnalyser::NextPosition(double now) {
    // A position with no move (only the last can be one) is the rules' to
    // judge: mated or drawn.
    if (Finished() < Total() && position_.GetMove(true, -1).empty()) {
        // The side to move is mated if its king is attacked, else the game is drawn by stalemate.
        // The entry gets no best move, and the engine is not asked.
        PositionEval end;
        end.score = position_.CheckKingAttacked(position_.Turn) ? Score::Mate(0) : Score::Cp(0);
        result_.positions.push_back(end);
    }
    if (Finished() >= Total()) {
        Finish();
        return;
    }
    std::string command = "position fen " + result_.startFen;
    // As many moves are replayed as positions are finished: with two finished in e2e4 e7e5 g1f3,
    // the command ends in "moves e2e4 e7e5".
    const int ply = Finished();
    if (ply > 0) {
        command += " moves";
        for (int i = 0; i < ply; ++i) command += " " + result_.moves[static_cast<std::size_t>(i)];
    }
    current_ = {};
    scored_ = false;
    transport_->Send(command);
    transport_->Send("go nodes " + std::to_string(options_.nodes));
    step_ = Step::WaitBest;
    deadline_ = now + options_.positionSeconds;
}

void GameAnalyser::FinishPosition(const std::string& best) {
    if (!scored_) {
        Fail(Failure::Unreadable, "a best move came with no score before it");
        return;
    }
    // An illegal best move costs only the move: the score is still stored, with bestMove empty
    // and, further down, no line.
    if (!best.empty() && !position_.MoveFromCoordinate(best)) {
        eng::Log::Warning("analysis: the engine's best move " + best + " is not legal in " +
                          position_.GenerateFEN() + "; dropped");
    } else {
        current_.bestMove = best;
    }
    // The line is kept as far as it is legal.
    ChessMng line;
    if (line.GameStart(position_.GenerateFEN())) {
        std::size_t legal = 0;
        for (; legal < current_.pv.size(); ++legal) {
            const std::optional<Move> m = line.MoveFromCoordinate(current_.pv[legal]);
            if (!m || !line.ExecuteMove(*m, true)) break;
        }
        if (legal < current_.pv.size()) current_.pv.resize(legal);
    }
    // The line must begin with the best move. If the engine's line starts with e2e4 but its best
    // move is d2d4, the line becomes d2d4 alone.
    if (current_.bestMove.empty()) current_.pv.clear();
    else if (current_.pv.empty() || current_.pv.front() != current_.bestMove) current_.pv = {current_.bestMove};
    result_.positions.push_back(std::move(current_));
    current_ = {};
    // The position just stored and the move played from it share an index. The last position has
    // no such move: after 3 moves it is number 3, and the board stays.
    const int ply = Finished() - 1;
    if (ply < static_cast<int>(result_.moves.size())) {
        const std::optional<Move> played = position_.MoveFromCoordinate(result_.moves[static_cast<std::size_t>(ply)]);
        if (played) position_.ExecuteMove(*played, true);
    }
}

void GameAnalyser::Finish() {
    transport_->Quit();
    result_.Judge();
    phase_ = Phase::Done;
    eng::Log::Info("analysis: " + std::to_string(Finished()) + " positions at " + std::to_string(options_.nodes) +
                   " nodes");
}

}  // namespace analysis
