// Where the search runs in the browser: in a dedicated Web Worker holding a
// module of its own (src/searchworker), so the page needs no shared memory and
// no special headers. The game's position is copied into the request and never
// touched by the search; the answer comes back as a message, which the page's
// glue (src/searchworker/search_worker_library.js) hands to
// chess_search_worker_answer between two frames. thinking drops there, and the
// game's frame loop sees it at its next poll.
#include <emscripten.h>

#include "ai/ChessAIMng.h"
#include "ai/SearchRequest.h"
#include "engine/Log.h"

extern "C" {
// search_worker_library.js: posts the request to the worker (started when
// needed); ends the worker and starts a fresh one.
void chess_search_worker_start(const char* request, int length, int id);
void chess_search_worker_stop();
}

namespace {
// The player whose search the worker is running, and that search's number:
// an answer to any other is dropped.
ChessAIMng* g_waiting = nullptr;
int g_searchId = 0;
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void chess_search_worker_answer(const char* bytes, int length, int id) {
    if (!g_waiting || id != g_searchId) return;
    ChessAIMng& ai = *g_waiting;
    g_waiting = nullptr;
    const std::optional<SearchAnswer> a =
        bytes && length > 0 ? DecodeSearchAnswer({bytes, static_cast<std::size_t>(length)}) : std::nullopt;
    if (!a) eng::Log::Error("search worker: no answer could be read (the worker failed)");
    ai.resultMove = a ? a->move : Move::Empty();
    ai.nodes = a ? a->nodes : 0;
    ai.lastScore = a ? a->score : 0;
    ai.completedDepth = a ? a->completedDepth : 0;
    ai.searchFailed = !a || a->failed;
    ai.thinking.store(false, std::memory_order_release);
}

ChessAIMng::~ChessAIMng() {
    if (g_waiting == this) {
        chess_search_worker_stop();
        g_waiting = nullptr;
    }
}

void ChessAIMng::Launch(int depth) {
    SearchInputs in = inputs;
    in.depth = depth;
    in.budgetSeconds = timeStep;
    in.white = IsWhite;
    in.clockWhite = clockWhite.load(std::memory_order_acquire);
    in.clockBlack = clockBlack.load(std::memory_order_acquire);
    in.noClock = unlimited;
    in.capturePlies = qsearchLimit;
    const std::string request = EncodeSearchRequest(*chessMng, in, RootMoves);
    g_waiting = this;
    chess_search_worker_start(request.data(), static_cast<int>(request.size()), ++g_searchId);
}

void ChessAIMng::Join() {
    if (g_waiting != this || !thinking.load(std::memory_order_acquire)) return;
    if (!ForceQuit.load(std::memory_order_acquire)) return;  // nothing here can wait
    chess_search_worker_stop();
    g_waiting = nullptr;
    ++g_searchId;
    resultMove = Move::Empty();
    thinking.store(false, std::memory_order_release);
}
