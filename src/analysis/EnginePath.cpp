/*
 * Holds one engine path for the whole process: SetEnginePath replaces it, and while it is empty
 * the default is /usr/games/stockfish.
 */
#include <string>

#include "analysis/UciTransport.h"

namespace analysis {

namespace {
std::string& EnginePathSetting() {
    static std::string path;
    return path;
}
}  // namespace

std::string DefaultEnginePath() {
    const std::string& chosen = EnginePathSetting();
    return chosen.empty() ? std::string("/usr/games/stockfish") : chosen;
}

void SetEnginePath(const std::string& path) { EnginePathSetting() = path; }

}  // namespace analysis
