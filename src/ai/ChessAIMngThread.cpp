// Where the search runs on the desktop: a thread of its own per search.
#include <system_error>

#include "ai/ChessAIMng.h"
#include "engine/Log.h"

ChessAIMng::~ChessAIMng() {
    if (worker.joinable()) {
        ForceQuit.store(true, std::memory_order_release);
        worker.join();
    }
}

void ChessAIMng::Launch(int depth) {
    try {
        worker = std::thread([this, depth] { ThinkCatching(depth); });
    } catch (const std::system_error& e) {
        // No thread to be had: search on this thread rather than never answer.
        eng::Log::Error(std::string("ChessAIMng could not start its thread: ") + e.what());
        holdThisSearch = false;  // nobody could release this thread
        ThinkCatching(depth);
    }
}

void ChessAIMng::Join() {
    if (worker.joinable()) worker.join();
}
