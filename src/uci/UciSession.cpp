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

// A whole decimal number; one beyond the range of long long saturates.
std::optional<long long> WideNumber(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (p != end || text.empty()) return std::nullopt;
    if (ec == std::errc::result_out_of_range)
        return text[0] == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    if (ec != std::errc()) return std::nullopt;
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
    if (Searching()) {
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
        if (Searching()) Stop();
        return true;
    }
    if (command == "quit") {
        if (Searching()) {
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
    if (Searching()) FinishSearch();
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
    // A position that cannot be read gives the start position, never the one
    // of an earlier command: a move searched there would be answered for a
    // game the GUI no longer plays.
    auto refuse = [this](const std::string& reason) {
        engine->GameStart(ChessMng::DefaultPos);
        Info(reason + "; the start position is used");
    };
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
        if (!ChessMng::CheckFenValid(fen, &reason)) return refuse("bad FEN: " + reason);
    } else {
        return refuse("position needs startpos or fen");
    }
    if (at < words.size() && words[at] != "moves") return refuse("position: unexpected " + words[at]);
    if (!engine->GameStart(fen)) return refuse("bad FEN: " + fen);
    // The moves are played up to the first one that cannot be: the position
    // after the moves before it stands, as other engines do.
    for (++at; at < words.size(); ++at) {
        std::optional<Move> move = engine->MoveFromCoordinate(words[at]);
        if (!move) {
            Info("illegal move " + words[at] + " in " + engine->GenerateFEN() + "; the moves from it on are left out");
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

UciSession::GoLimits UciSession::ReadGo(const std::vector<std::string>& words) {
    // A value out of range is brought into it and a word that cannot be read
    // is passed over, each said in an info string.
    GoLimits go;
    auto keyword = [](const std::string& w) {
        static const char* const keys[] = {"searchmoves", "ponder", "wtime", "btime", "winc",     "binc",
                                           "movestogo",   "depth",  "nodes", "mate",  "movetime", "infinite",
                                           "perft"};
        return std::any_of(std::begin(keys), std::end(keys), [&](const char* k) { return w == k; });
    };
    for (std::size_t at = 1; at < words.size(); ++at) {
        const std::string& key = words[at];
        if (key == "infinite") {
            go.infinite = true;
            continue;
        }
        if (key == "ponder") continue;
        if (key == "searchmoves") {
            go.restrict = true;
            for (; at + 1 < words.size() && !keyword(words[at + 1]); ++at) {
                std::optional<Move> m = engine->MoveFromCoordinate(words[at + 1]);
                if (m) go.searchMoves.push_back(*m);
                else Info("go: searchmoves " + words[at + 1] + " is not a legal move here; left out");
            }
            continue;
        }
        if (!keyword(key)) {
            Info("go: unsupported " + key + "; passed over");
            continue;
        }
        std::optional<long long> n = at + 1 < words.size() ? WideNumber(words[at + 1]) : std::nullopt;
        if (!n) {
            Info("go: " + key + " needs a whole number; passed over");
            continue;
        }
        ++at;
        auto clamp = [&](long long low, long long high) {
            const long long c = std::clamp(*n, low, high);
            if (c != *n) Info("go: " + key + " " + words[at] + " is out of range; " + std::to_string(c) + " is used");
            return c;
        };
        if (key == "depth") go.depth = clamp(1, ChessAIMng::MaxDepth);
        else if (key == "perft") go.perft = clamp(1, 20);
        else if (key == "nodes") go.nodes = clamp(1, std::numeric_limits<long long>::max());
        else if (key == "mate") go.mate = clamp(1, ChessAIMng::MaxDepth / 2);
        else if (key == "movetime") go.movetime = clamp(0, kMaxMillis);
        else if (key == "wtime") go.wtime = clamp(0, kMaxMillis);
        else if (key == "btime") go.btime = clamp(0, kMaxMillis);
        else if (key == "winc") go.winc = clamp(0, kMaxMillis);
        else if (key == "binc") go.binc = clamp(0, kMaxMillis);
        // movestogo: the game's budget rule does not use it.
    }
    return go;
}

void UciSession::SetSearchClocks(const GoLimits& go, float& budget, float& clock) {
    const bool white = engine->Turn;
    const long long sideTime = white ? go.wtime : go.btime;
    const long long sideInc = white ? go.winc : go.binc;
    budget = kNoBudget;
    clock = kOwnClock;
    if (go.movetime) {
        budget = static_cast<float>(*go.movetime) / 1000.0f;
    } else if (sideTime >= 0 && !go.infinite) {
        // The game's rule: a thirtieth of the clock plus the increment.
        clock = static_cast<float>(sideTime) / 1000.0f;
        budget = clock / 30.0f + static_cast<float>(sideInc) / 1000.0f;
    }
    // A clock always runs, so that "stop" can end any search by running it out.
    data->SetTimerSetting(2);
    data->Timer1 = white ? clock : (go.wtime >= 0 ? static_cast<float>(go.wtime) / 1000.0f : kOwnClock);
    data->Timer2 = white ? (go.btime >= 0 ? static_cast<float>(go.btime) / 1000.0f : kOwnClock) : clock;
}

void UciSession::Go(const std::vector<std::string>& words) {
    // Every go is answered with a bestmove.
    GoLimits go = ReadGo(words);
    if (go.perft) {
        StartPerft(static_cast<int>(*go.perft));
        return;
    }
    if (engine->GetMove(true, -1).empty()) {
        Info(engine->CheckKingAttacked(engine->Turn) ? "no legal move: checkmate" : "no legal move: stalemate");
        Emit("bestmove (none)");
        return;
    }
    if (go.restrict && go.searchMoves.empty()) Info("go: searchmoves names no legal move; every move is searched");
    if (go.mate) {
        // A mate in n moves is seen at 2n plies: the mated side's node, one
        // beyond the mating move, finds no move.
        const long long plies = std::min<long long>(2 * *go.mate, ChessAIMng::MaxDepth);
        go.depth = go.depth ? std::min(*go.depth, plies) : plies;
        Info("go: mate " + std::to_string(*go.mate) + " searches to depth " + std::to_string(*go.depth));
    }
    nodeLimit = go.nodes ? static_cast<std::uint64_t>(*go.nodes) : 0;
    ai->ForceQuit.store(false, std::memory_order_release);
    ai->RootMoves = go.searchMoves;

    const bool white = engine->Turn;
    float budget = kNoBudget, clock = kOwnClock;
    SetSearchClocks(go, budget, clock);
    searchWhite = white;
    clockStart = clock;
    endless = go.infinite;
    stopped = false;
    searchStart = std::chrono::steady_clock::now();

    const bool asTheGame = !go.depth && !go.movetime && !go.infinite && !go.nodes;
    if (asTheGame) {
        // Plain go, or a clock: the game's own call at the stored level.
        data->SetPlayerColor(!white);
        ai->GetMove(budget, true);
    } else {
        ai->IsWhite = white;
        ai->timeStep = budget;
        ai->startTime = clock;
        ai->GetNextMove(go.depth ? static_cast<int>(*go.depth) : ChessAIMng::MaxDepth);
    }
    searching = true;
    Tick();
}

void UciSession::StartPerft(int depth) {
    // On a thread of its own, so that stop, quit and isready are answered
    // while it counts; stop ends it after the reply it is counting.
    perftStop.store(false, std::memory_order_release);
    perftDone.store(false, std::memory_order_release);
    perfting = true;
    perftThread = std::thread([this, depth, position = *engine]() mutable {
        std::uint64_t total = 0;
        bool complete = true;
        const MoveList roots = position.GetMove(false, -1);
        for (const Move& root : roots) {
            if (!position.ExecuteMove(root, true)) continue;
            std::uint64_t count = 0;
            if (depth == 1) {
                count = 1;
            } else {
                const MoveList replies = position.GetMove(false, -1);
                for (const Move& reply : replies) {
                    if (perftStop.load(std::memory_order_acquire)) {
                        complete = false;
                        break;
                    }
                    if (!position.ExecuteMove(reply, true)) continue;
                    count += position.Perft(depth - 2);
                    position.UndoMove();
                }
            }
            position.UndoMove();
            if (!complete) break;
            Emit(root.ToCoordinate() + ": " + std::to_string(count));
            total += count;
        }
        if (!complete) Info("perft stopped; the moves above are complete");
        Emit("");
        Emit("Nodes searched: " + std::to_string(total));
        perftDone.store(true, std::memory_order_release);
    });
}

void UciSession::Iteration(int depth, int score, std::uint64_t nodes, const Move* line, int length) {
    // On the worker thread: it reads only its own tables and the start time.
    // "go nodes": no iteration starts after the one that reached them. The
    // position stands at the root between iterations, so stopping here
    // leaves it whole.
    if (nodeLimit != 0 && nodes >= nodeLimit) ai->ForceQuit.store(true, std::memory_order_release);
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
    if (perfting && perftDone.load(std::memory_order_acquire)) {
        perftThread.join();
        perfting = false;
    }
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
    ai->ForceQuit.store(false, std::memory_order_release);
    searching = false;
    const Move best = ai->resultMove;
    Emit("bestmove " + (best.IsEmpty() ? std::string("(none)") : best.ToCoordinate()));
}

void UciSession::Stop() {
    if (perfting) perftStop.store(true, std::memory_order_release);
    stopped = true;
    Tick();
}

void UciSession::FinishSearch() {
    if (endless) Stop();
    while (Searching()) {
        Tick();
        if (Searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}
