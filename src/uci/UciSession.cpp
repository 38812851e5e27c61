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
// The least budget of a search: above nothing, so that the first iteration
// is never timed out while the clock stands still.
constexpr float kLeastBudget = 1e-6f;
// A clock that runs for the search alone, when the command gave none.
constexpr float kOwnClock = 10000.0f;
constexpr long long kMaxMillis = 1000LL * 60 * 60 * 24 * 365;

}  // namespace

UciSession::UciSession(std::ostream& o)
    : engine(std::make_unique<ChessMng>()),
      ai(std::make_unique<ChessAIMng>(*engine)),
      out(o) {
    engine->GameStart(ChessMng::DefaultPos);
    ai->OnIteration = [this](int depth, int score, std::uint64_t nodes, const Move* line, int length) {
        Iteration(depth, score, nodes, line, length);
    };
}

UciSession::~UciSession() { Quit(); }

void UciSession::Emit(const std::string& line) {
    std::lock_guard<std::mutex> lock(outMutex);
    out << line << '\n';
    out.flush();
}

bool UciSession::NeedsPosition(const std::string& command) {
    return command == "ucinewgame" || command == "position" || command == "go" || command == "setoption";
}

bool UciSession::Handle(const std::string& line) {
    if (line.size() > MaxLine) {
        Info("a line of more than " + std::to_string(MaxLine) + " bytes is not read");
        return true;
    }
    const std::vector<std::string> words = Words(line);
    if (words.empty()) return true;
    const std::string& command = words[0];
    if (command == "isready") {
        Emit("readyok");
        return true;
    }
    if (command == "stop") {
        Stop();
        return true;
    }
    if (command == "quit") {
        Quit();
        return false;
    }
    if (command == "uci") {
        Emit("id name chess-uci");
        Emit("id author the chess developers");
        Emit("option name Difficulty type spin default " + std::to_string(DefaultDifficulty) + " min 1 max 5");
        Emit("uciok");
        return true;
    }
    if (!NeedsPosition(command)) {
        Info("unknown command: " + Shown(command));
        return true;
    }
    // The position belongs to the worker while it searches: the command
    // waits (behind those that came before it), and the reader goes on so
    // that stop and quit are seen.
    if (Searching() || !waiting.empty()) {
        waiting.push_back({words});
        return true;
    }
    Run(words);
    return true;
}

void UciSession::Run(const std::vector<std::string>& words) {
    const std::string& command = words[0];
    if (command == "ucinewgame") {
        engine->GameStart(ChessMng::DefaultPos);
    } else if (command == "position") {
        Position(words);
    } else if (command == "go") {
        Go(words);
    } else {
        SetOption(words);
    }
}

void UciSession::RunWaiting() {
    if (runningWaiting) return;
    runningWaiting = true;
    while (!waiting.empty() && !Searching()) {
        const Waiting next = std::move(waiting.front());
        waiting.pop_front();
        Run(next.words);
        if (next.stop) StopRunning();
    }
    runningWaiting = false;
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
    if (at < words.size() && words[at] != "moves") return refuse("position: unexpected " + Shown(words[at]));
    if (!engine->GameStart(fen)) return refuse("bad FEN: " + Shown(fen));
    // The moves are played up to the first one that cannot be: the position
    // after the moves before it stands, as other engines do.
    for (++at; at < words.size(); ++at) {
        std::optional<Move> move = engine->MoveFromCoordinate(words[at]);
        if (!move) {
            Info("illegal move " + Shown(words[at]) + " in " + engine->GenerateFEN() +
                 "; the moves from it on are left out");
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
        Info("unknown option: " + Shown(name));
        return;
    }
    std::optional<long long> level = Number(value, 1, 5);
    if (!level) {
        Info("Difficulty must be a whole number from 1 to 5, not \"" + Shown(value) + "\"");
        return;
    }
    difficulty = static_cast<int>(*level);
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
                else Info("go: searchmoves " + Shown(words[at + 1]) + " is not a legal move here; left out");
            }
            continue;
        }
        if (!keyword(key)) {
            Info("go: unsupported " + Shown(key) + "; passed over");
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
            if (c != *n)
                Info("go: " + key + " " + Shown(words[at]) + " is out of range; " + std::to_string(c) + " is used");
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
    clockWhite = white ? clock : (go.wtime >= 0 ? static_cast<float>(go.wtime) / 1000.0f : kOwnClock);
    clockBlack = white ? (go.btime >= 0 ? static_cast<float>(go.btime) / 1000.0f : kOwnClock) : clock;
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
    // The clock stands still until the first iteration is done (ClockAfter),
    // so a budget above nothing lets that iteration end; "go movetime 0"
    // and an empty clock then stop right after it.
    budget = std::max(budget, kLeastBudget);
    searchWhite = white;
    clockStart = clock;
    endless = go.infinite;
    stopped = false;
    firstIteration.store(false, std::memory_order_release);
    searchStart = std::chrono::steady_clock::now();

    // Plain go, or a clock: the game's own search at the level set.
    // Otherwise the limits' depth (or none), with the level's capture plies.
    SearchInputs in = ChessAIMng::LevelInputs(difficulty, true);
    const bool asTheGame = !go.depth && !go.movetime && !go.infinite && !go.nodes;
    if (!asTheGame) in.depth = go.depth ? static_cast<int>(*go.depth) : ChessAIMng::MaxDepth;
    in.budgetSeconds = budget;
    in.noClock = false;
    in.white = white;
    in.clockWhite = clockWhite;
    in.clockBlack = clockBlack;
    ai->GetMove(in);
    searching = true;
    Poll();
}

namespace {

// Leaves of the legal move tree below position to depth, or nothing once
// stop is seen. The engine's own count runs the last three plies (a few
// milliseconds at most), and stop is looked at before each of them.
std::optional<std::uint64_t> CountUntilStopped(ChessMng& position, int depth, const std::atomic<bool>& stop) {
    if (depth <= 3) return position.Perft(depth);
    const MoveList moves = position.GetMove(false, -1);
    std::uint64_t total = 0;
    for (const Move& m : moves) {
        if (stop.load(std::memory_order_acquire)) return std::nullopt;
        if (!position.ExecuteMove(m, true)) continue;
        const std::optional<std::uint64_t> count = CountUntilStopped(position, depth - 1, stop);
        position.UndoMove();
        if (!count) return std::nullopt;
        total += *count;
    }
    return total;
}

}  // namespace

void UciSession::StartPerft(int depth) {
    // On a thread of its own, so that stop, quit and isready are answered
    // while it counts; stop ends it within the count of a root move, and
    // the root moves counted before it are written.
    perftStop.store(false, std::memory_order_release);
    perftDone.store(false, std::memory_order_release);
    perfting = true;
    perftThread = std::thread([this, depth, position = *engine]() mutable {
        std::uint64_t total = 0;
        bool complete = true;
        const MoveList roots = position.GetMove(false, -1);
        for (const Move& root : roots) {
            if (perftStop.load(std::memory_order_acquire)) {
                complete = false;
                break;
            }
            if (!position.ExecuteMove(root, true)) continue;
            const std::optional<std::uint64_t> count = CountUntilStopped(position, depth - 1, perftStop);
            position.UndoMove();
            if (!count) {
                complete = false;
                break;
            }
            Emit(root.ToCoordinate() + ": " + std::to_string(*count));
            total += *count;
        }
        if (!complete) Info("perft stopped; the moves above are complete");
        Emit("");
        Emit("Nodes searched: " + std::to_string(total));
        perftDone.store(true, std::memory_order_release);
    });
}

void UciSession::Iteration(int depth, int score, std::uint64_t nodes, const Move* line, int length) {
    // On the worker thread: it reads only its own tables and the start time.
    // From the first iteration on, the search's clock runs (ClockAfter).
    firstIteration.store(true, std::memory_order_release);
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
    // Until the first iteration has been searched to its end the clock
    // stands still: a bestmove is never a move the search has not looked at.
    if (!firstIteration.load(std::memory_order_acquire)) return clockStart;
    if (stopped) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(clockStart - elapsed);
}

void UciSession::Tick() {
    Poll();
    RunWaiting();
}

void UciSession::Poll() {
    if (perfting && perftDone.load(std::memory_order_acquire)) {
        perftThread.join();
        perfting = false;
    }
    if (!searching) return;
    if (ai->thinking.load(std::memory_order_acquire)) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - searchStart).count();
        (searchWhite ? clockWhite : clockBlack) = ClockAfter(elapsed);
        ai->SyncClock(clockWhite, clockBlack);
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
    // A go that waits behind the search came before this stop as well.
    for (Waiting& w : waiting) w.stop = true;
    StopRunning();
}

void UciSession::StopRunning() {
    if (!Searching()) return;
    if (perfting) perftStop.store(true, std::memory_order_release);
    stopped = true;
    Poll();
}

void UciSession::Quit() {
    Stop();
    FinishSearch();
}

void UciSession::FinishSearch() {
    while (Searching() || !waiting.empty()) {
        if (endless && searching && !stopped) StopRunning();
        Tick();
        if (Searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

std::string UciSession::Shown(const std::string& text) {
    // Characters one by one, up to one more than may be shown.
    std::vector<std::string> chars;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size() && chars.size() <= EchoChars;) {
        const unsigned char lead = byte(i);
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (lead >= 0x20 && lead < 0x7F) length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;   // no overlong form
            if (lead == 0xED) high = 0x9F;  // no surrogate
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
        }
        bool whole = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            const unsigned char c = byte(i + k);
            whole = k == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
        }
        if (whole) {
            chars.push_back(text.substr(i, length));
            i += length;
        } else {
            chars.push_back("\xEF\xBF\xBD");  // U+FFFD for the one byte
            ++i;
        }
    }
    if (chars.size() > EchoChars) {
        chars.resize(EchoChars - 1);
        chars.push_back("\xE2\x80\xA6");  // …
    }
    std::string shown;
    for (const std::string& c : chars) shown += c;
    return shown;
}
