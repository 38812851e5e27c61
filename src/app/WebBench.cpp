// The browser benchmark's hook (web build only): one computer move at a
// level, no clock, on a board and a player of its own, as
// bench/ai/ai_search_bench measures it natively (the search on its thread,
// polled, then joined). bench/web/bench.js calls it through the page:
//   Module.ccall("chess_web_bench_move", "string", ["string", "number"], [fen, level])
// and gets {"ms": .., "nodes": ..} or {"error": ..}. The game's own board,
// data and computer player are not touched.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/threading.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "ai/ChessAIMng.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"

namespace {

struct BenchPlayer {
    std::unique_ptr<ChessMng> engine = std::make_unique<ChessMng>();
    std::unique_ptr<GameData> data = std::make_unique<GameData>();
    std::unique_ptr<ChessAIMng> ai = std::make_unique<ChessAIMng>(*engine, *data);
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
    p.data->SetTimerSetting(1);
    p.data->SetDifficulty(level);
    p.data->SetPlayerColor(!p.engine->Turn);
    const auto start = std::chrono::steady_clock::now();
    p.ai->GetMove(0, true);
    // The page waits here, as the native benchmark's thread does; what the
    // search's thread hands to the main thread (its log lines) is served.
    while (p.ai->thinking.load(std::memory_order_acquire)) emscripten_main_thread_process_queued_calls();
    p.ai->Join();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char buf[96];
    std::snprintf(buf, sizeof buf, R"({"ms": %.3f, "nodes": %llu})", ms,
                  static_cast<unsigned long long>(level == 1 ? 0 : p.ai->nodes));
    answer = buf;
    return answer.c_str();
}
#endif
