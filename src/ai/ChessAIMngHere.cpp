// Where the search runs inside the browser's search worker: on the calling
// thread, which is the worker's own (src/searchworker).
#include "ai/ChessAIMng.h"

ChessAIMng::~ChessAIMng() = default;

void ChessAIMng::Launch(int depth) {
    holdThisSearch = false;  // nobody could release it
    ThinkCatching(depth);
}

void ChessAIMng::Join() {}
