#include "rules/ChessMng.h"
#include "rules/ZobristTable.h"

const std::array<std::int64_t, 789> ChessMng::zobristKeys = rules_detail::kZobristTable;
const std::map<char, int> ChessMng::pieceZobristIndex = [] {
    std::map<char, int> m;
    for (int i = 0; i < TypeNo; ++i) m[Symbols[i]] = i * 64;
    return m;
}();
