/*
 * Supplies the keys for position hashes and counts positions in and out of the repetition table.
 * Taking back a hash that has no entry is logged and throws.
 */
#include <stdexcept>
#include <string>

#include "engine/Log.h"
#include "rules/ChessMng.h"
#include "rules/ZobristTable.h"

const std::array<std::int64_t, 789> ChessMng::zobristKeys = rules_detail::kZobristTable;
const std::map<char, int> ChessMng::pieceZobristIndex = [] {
    std::map<char, int> m;
    // Each symbol owns 64 consecutive keys: the one at i = 2 starts at 128.
    for (int i = 0; i < TypeNo; ++i) m[Symbols[i]] = i * 64;
    return m;
}();

void ChessMng::AddHistoryHash(std::int64_t hash) { historyHash.Add(hash); }

void ChessMng::DecreaseHistoryHash(std::int64_t hash) {
    if (historyHash.Decrease(hash)) [[likely]]
        return;
    const std::string message = "Hash " + std::to_string(hash) + " not contain in dict";
    eng::Log::Error(message);
    throw std::runtime_error(message);
}
