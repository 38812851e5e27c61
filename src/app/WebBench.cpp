// The browser benchmark's hook (web build only): one computer move at a
// level, no clock, on a board and a player of its own, searched on the page's
// own thread (the search's speed in this engine, without the worker's
// messages; the game's own searches run in the search worker).
// bench/web/bench.js calls it through the page:
//   Module.ccall("chess_web_bench_move", "string", ["string", "number"], [fen, level])
// and gets {"ms": .., "nodes": ..} or {"error": ..}. The game's own board,
// data and computer player are not touched.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "ai/ChessAIMng.h"
#include "rules/ChessMng.h"

namespace {

struct BenchPlayer {
    std::unique_ptr<ChessMng> engine = std::make_unique<ChessMng>();
    std::unique_ptr<ChessAIMng> ai = std::make_unique<ChessAIMng>(*engine);
};

std::string& Answer() {
    static std::string answer;
    return answer;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* chess_web_bench_move(const char* fen, int level) {
    // One player for the whole run, as the native table keeps one.
    static BenchPlayer p;
    std::string& answer = Answer();
    if (!fen || level < 1 || level > 5) {
        answer = R"({"error": "a FEN and a level from 1 to 5 are needed"})";
        return answer.c_str();
    }
    p.engine->GameStart(fen);
    SearchInputs in = ChessAIMng::LevelInputs(level, true);
    in.noClock = true;
    in.white = p.engine->Turn;
    const auto start = std::chrono::steady_clock::now();
    if (in.depth == 0) p.ai->GetMove(in);  // level 1: a random move at once
    else p.ai->SearchHere(in);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char buf[160];
    std::snprintf(buf, sizeof buf, R"({"ms": %.3f, "nodes": %llu, "move": "%s", "score": %d})", ms,
                  static_cast<unsigned long long>(level == 1 ? 0 : p.ai->nodes),
                  p.ai->resultMove.ToCoordinate().c_str(), p.ai->lastScore);
    answer = buf;
    return answer.c_str();
}
#endif
