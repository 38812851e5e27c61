#include "rules/ChessMng.h"
#include "rules/ZobristTable.h"

const std::array<std::int64_t, 789> ChessMng::zobristKeys = rules_detail::kZobristTable;
