#pragma once
// Reading the lines a UCI engine prints. Only what the analysis needs is
// taken; anything else, or a line that does not parse, gives nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/AnalysisModel.h"

namespace analysis {

// An "info" line that carries a score.
struct UciInfo {
    int depth = 0;
    int multipv = 1;
    std::int64_t nodes = 0;
    Score score;
    bool bound = false;             // "lowerbound" / "upperbound": not the final word
    std::vector<std::string> pv;    // coordinate moves as the engine wrote them
};

// The "info ... score ..." line's fields; nullopt for any other line, and for
// an info line whose score is missing or not a number.
std::optional<UciInfo> ParseInfo(std::string_view line);

// "bestmove e2e4 [ponder e7e5]": the move text; "" for "bestmove (none)" or
// "bestmove 0000" (no legal move); nullopt for any other line.
std::optional<std::string> ParseBestMove(std::string_view line);

// Whether a word has the form of a coordinate move ("e2e4", "e7e8q").
bool LooksLikeCoordinateMove(std::string_view word);

}  // namespace analysis
