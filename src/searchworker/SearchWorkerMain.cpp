// The search worker's module: one engine and one computer player, kept from
// search to search (the player's tables are large), and the call the
// worker's loop (search_worker.js) makes for each request.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "ai/ChessAIMng.h"
#include "ai/SearchRequest.h"
#include "rules/ChessMng.h"

namespace {

ChessAIMng& Player() {
    static ChessMng engine;
    static auto player = std::make_unique<ChessAIMng>(engine);
    return *player;
}

}  // namespace

// Searches the request's position and answers the answer's bytes (valid until
// the next call) and their count in answerLength.
extern "C" EMSCRIPTEN_KEEPALIVE const char* chess_search_run(const char* request, int length, int* answerLength) {
    static std::string answer;
    answer = RunSearchRequest(Player(), {request, static_cast<std::size_t>(length > 0 ? length : 0)});
    *answerLength = static_cast<int>(answer.size());
    return answer.data();
}

// For the check against the desktop's search (tests/searchworker): a level's
// computer move without a clock on fen, asked the way the page asks (a
// request made, searched, its answer read), as "move nodes score failed".
extern "C" EMSCRIPTEN_KEEPALIVE const char* chess_search_check(const char* fen, int level) {
    static std::string text;
    ChessMng position;
    if (!position.GameStart(fen)) return "bad-fen";
    SearchInputs in = ChessAIMng::LevelInputs(level, true);
    in.noClock = true;
    in.white = position.Turn;
    const std::optional<SearchAnswer> a = DecodeSearchAnswer(RunSearchRequest(Player(), EncodeSearchRequest(position, in, {})));
    if (!a) return "no-answer";
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %llu %d %d", a->move.ToCoordinate().c_str(),
                  static_cast<unsigned long long>(a->nodes), a->score, a->failed ? 1 : 0);
    text = buf;
    return text.c_str();
}
