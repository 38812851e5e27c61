// Making a rules engine and restoring a saved position into it.
#include <utility>

#include "rules/ChessMng.h"

ChessMng::ChessMng() {
    History.reserve(256);
    Init();
}

void ChessMng::Init() {
    // The tables are static and built before first use; nothing to do per engine.
}

ChessMng& ChessMng::Instance() {
    static ChessMng instance;
    return instance;
}

bool ChessMng::Restore(const std::string& fen, std::int64_t hash, const std::string& hashDict,
                       std::vector<HistoryMove> history) {
    if (!Load(fen)) return false;
    CurrentHash = hash;
    const bool tableRead = LoadHashDictfromString(hashDict);
    History = std::move(history);
    return tableRead;
}
