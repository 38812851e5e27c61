#include "uci/UciSession.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <thread>

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A whole decimal number in [low, high], or nothing.
std::optional<long long> Number(const std::string& text, long long low, long long high) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || p != end || value < low || value > high) return std::nullopt;
    return value;
}

constexpr float kNoBudget = std::numeric_limits<float>::infinity();
// A clock that runs for the search alone, when the command gave none.
constexpr float kOwnClock = 10000.0f;
constexpr long long kMaxMillis = 1000LL * 60 * 60 * 24 * 365;

}  // namespace

UciSession::UciSession(std::ostream& o)
    : engine(std::make_unique<ChessMng>()),
      data(std::make_unique<GameData>()),
      ai(std::make_unique<ChessAIMng>(*engine, *data)),
      out(o) {
    engine->GameStart(ChessMng::DefaultPos);
    data->IsChallenge = false;
    data->SetDifficulty(DefaultDifficulty);
    ai->OnIteration = [this](int depth, int score, std::uint64_t nodes, const Move* line, int length) {
        Iteration(depth, score, nodes, line, length);
    };
}

UciSession::~UciSession() {
    if (searching) {
        Stop();
        FinishSearch();
    }
}

void UciSession::Emit(const std::string& line) {
    std::lock_guard<std::mutex> lock(outMutex);
    out << line << '\n';
    out.flush();
}

bool UciSession::Handle(const std::string& line) {
    const std::vector<std::string> words = Words(line);
    if (words.empty()) return true;
    const std::string& command = words[0];
    if (command == "isready") {
        Emit("readyok");
        return true;
    }
    if (command == "stop") {
        if (searching) Stop();
        return true;
    }
    if (command == "quit") {
        if (searching) {
            Stop();
            FinishSearch();
        }
        return false;
    }
    if (command == "uci") {
        Emit("id name chess-uci");
        Emit("id author the chess developers");
        Emit("option name Difficulty type spin default " + std::to_string(DefaultDifficulty) + " min 1 max 5");
        Emit("uciok");
        return true;
    }
    if (command != "ucinewgame" && command != "position" && command != "go" && command != "setoption") {
        Info("unknown command: " + command);
        return true;
    }
    // The position belongs to the worker while it searches: let it finish.
    if (searching) FinishSearch();
    if (command == "ucinewgame") {
        engine->GameStart(ChessMng::DefaultPos);
    } else if (command == "position") {
        Position(words);
    } else if (command == "go") {
        Go(words);
    } else {
        SetOption(words);
    }
    return true;
}

void UciSession::Position(const std::vector<std::string>& words) {
    std::size_t at = 1;
    std::string fen;
    if (at < words.size() && words[at] == "startpos") {
        fen = ChessMng::DefaultPos;
        ++at;
    } else if (at < words.size() && words[at] == "fen") {
        ++at;
        while (at < words.size() && words[at] != "moves") {
            if (!fen.empty()) fen += ' ';
            fen += words[at++];
        }
        std::string reason;
        if (!ChessMng::CheckFenValid(fen, &reason)) {
            Info("bad FEN: " + reason);
            return;
        }
    } else {
        Info("position needs startpos or fen");
        return;
    }
    if (at < words.size() && words[at] != "moves") {
        Info("position: unexpected " + words[at]);
        return;
    }
    // Build the new position on the engine and put the old one back when a
    // move does not fit: a rejected command changes nothing.
    ChessMng before = *engine;
    if (!engine->GameStart(fen)) {
        *engine = before;
        Info("bad FEN: " + fen);
        return;
    }
    for (++at; at < words.size(); ++at) {
        std::optional<Move> move = engine->MoveFromCoordinate(words[at]);
        if (!move) {
            const std::string reason = "illegal move " + words[at] + " in " + engine->GenerateFEN();
            *engine = before;
            Info(reason);
            return;
        }
        engine->ExecuteMove(*move, true);
    }
}

void UciSession::SetOption(const std::vector<std::string>& words) {
    // setoption name <name> [value <value>]
    std::string name, value;
    std::size_t at = 1;
    if (at >= words.size() || words[at] != "name") {
        Info("setoption needs a name");
        return;
    }
    for (++at; at < words.size() && words[at] != "value"; ++at) name += (name.empty() ? "" : " ") + words[at];
    if (at < words.size()) ++at;
    for (; at < words.size(); ++at) value += (value.empty() ? "" : " ") + words[at];
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower != "difficulty") {
        Info("unknown option: " + name);
        return;
    }
    std::optional<long long> level = Number(value, 1, 5);
    if (!level) {
        Info("Difficulty must be a whole number from 1 to 5, not \"" + value + "\"");
        return;
    }
    data->SetDifficulty(static_cast<int>(*level));
}

void UciSession::Go(const std::vector<std::string>& words) {
    std::optional<long long> depth, movetime, perft;
    long long wtime = -1, btime = -1, winc = 0, binc = 0;
    bool infinite = false;
    for (std::size_t at = 1; at < words.size(); ++at) {
        const std::string& key = words[at];
        if (key == "infinite") {
            infinite = true;
            continue;
        }
        if (key == "ponder") continue;
        const bool known = key == "depth" || key == "movetime" || key == "perft" || key == "wtime" ||
                           key == "btime" || key == "winc" || key == "binc" || key == "movestogo";
        if (!known) {
            Info("go: unsupported " + key);
            return;
        }
        std::optional<long long> n;
        if (at + 1 < words.size()) {
            if (key == "depth") n = Number(words[at + 1], 1, ChessAIMng::MaxDepth);
            else if (key == "perft") n = Number(words[at + 1], 1, 20);
            else n = Number(words[at + 1], key == "wtime" || key == "btime" ? -kMaxMillis : 0, kMaxMillis);
        }
        if (!n) {
            std::string range = key == "depth" ? " (1 to " + std::to_string(ChessAIMng::MaxDepth) + ")" : "";
            Info("go: " + key + " needs a whole number" + range);
            return;
        }
        ++at;
        if (key == "depth") depth = n;
        else if (key == "movetime") movetime = n;
        else if (key == "perft") perft = n;
        else if (key == "wtime") wtime = *n;
        else if (key == "btime") btime = *n;
        else if (key == "winc") winc = *n;
        else if (key == "binc") binc = *n;
    }
    if (perft) {
        Perft(static_cast<int>(*perft));
        return;
    }
    if (engine->GetMove(true, -1).empty()) {
        Info(engine->CheckKingAttacked(engine->Turn) ? "no legal move: checkmate" : "no legal move: stalemate");
        Emit("bestmove (none)");
        return;
    }

    const bool white = engine->Turn;
    const long long sideTime = white ? wtime : btime;
    const long long sideInc = white ? winc : binc;
    float budget = kNoBudget;
    float clock = kOwnClock;
    if (movetime) {
        budget = static_cast<float>(*movetime) / 1000.0f;
    } else if (sideTime >= 0 && !infinite) {
        // The game's rule: a thirtieth of the clock plus the increment.
        clock = static_cast<float>(sideTime) / 1000.0f;
        budget = clock / 30.0f + static_cast<float>(sideInc) / 1000.0f;
    }
    // A clock always runs, so that "stop" can end any search by running it out.
    data->SetTimerSetting(2);
    data->Timer1 = white ? clock : (wtime >= 0 ? static_cast<float>(wtime) / 1000.0f : kOwnClock);
    data->Timer2 = white ? (btime >= 0 ? static_cast<float>(btime) / 1000.0f : kOwnClock) : clock;
    searchWhite = white;
    clockStart = clock;
    endless = infinite;
    stopped = false;
    searchStart = std::chrono::steady_clock::now();

    const bool asTheGame = !depth && !movetime && !infinite;
    if (asTheGame) {
        // Plain go, or a clock: the game's own call at the stored level.
        data->SetPlayerColor(!white);
        ai->GetMove(budget, true);
    } else {
        ai->IsWhite = white;
        ai->timeStep = budget;
        ai->startTime = clock;
        ai->GetNextMove(depth ? static_cast<int>(*depth) : ChessAIMng::MaxDepth);
    }
    searching = true;
    Tick();
}

void UciSession::Iteration(int depth, int score, std::uint64_t nodes, const Move* line, int length) {
    // On the worker thread: it reads only its own tables and the start time.
    const auto elapsed = std::chrono::steady_clock::now() - searchStart;
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    const double seconds = std::chrono::duration<double>(elapsed).count();
    std::ostringstream text;
    text << "info depth " << depth << " score ";
    if (score > 9000) text << "mate " << (length + 1) / 2;
    else if (score < -9000) text << "mate -" << length / 2;
    else text << "cp " << score * 10;  // a pawn is worth 10
    text << " nodes " << nodes << " nps "
         << (seconds > 0 ? static_cast<std::uint64_t>(static_cast<double>(nodes) / seconds) : 0) << " time " << ms
         << " pv";
    for (int i = 0; i < length; ++i) text << ' ' << line[i].ToCoordinate();
    Emit(text.str());
}

float UciSession::ClockAfter(double elapsed) const {
    if (stopped) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(clockStart - elapsed);
}

void UciSession::Tick() {
    if (!searching) return;
    if (ai->thinking.load(std::memory_order_acquire)) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - searchStart).count();
        (searchWhite ? data->Timer1 : data->Timer2) = ClockAfter(elapsed);
        ai->SyncClock();
        return;
    }
    EndSearch();
}

void UciSession::EndSearch() {
    ai->Join();
    searching = false;
    const Move best = ai->resultMove;
    Emit("bestmove " + (best.IsEmpty() ? std::string("(none)") : best.ToCoordinate()));
}

void UciSession::Stop() {
    stopped = true;
    Tick();
}

void UciSession::FinishSearch() {
    if (endless) Stop();
    while (searching) {
        Tick();
        if (searching) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void UciSession::Perft(int depth) {
    std::uint64_t total = 0;
    for (const auto& [move, count] : engine->PerftDivide(depth)) {
        Emit(move.ToCoordinate() + ": " + std::to_string(count));
        total += count;
    }
    Emit("");
    Emit("Nodes searched: " + std::to_string(total));
}
