#include <utility>

#include "rules/ChessMng.h"

bool ChessMng::Restore(const std::string& fen, std::int64_t hash, const std::string& hashDict,
                       std::vector<HistoryMove> history) {
    if (!Load(fen)) return false;
    CurrentHash = hash;
    const bool tableRead = LoadHashDictfromString(hashDict);
    History = std::move(history);
    return tableRead;
}
