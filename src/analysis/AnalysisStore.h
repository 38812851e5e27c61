#pragma once
// The analyses of the last finished games, kept in the key-value store under
// "GameAnalysis" (JSON text, newest first), so that a review opened again
// shows its game's analysis at once. Read field by field: a record that does
// not read is left out with a log line, a text that is no JSON reads as no
// analyses; the other records of the store are not touched.
#include <optional>
#include <string>
#include <vector>

#include "analysis/GameAnalysis.h"

namespace eng {
class KeyValueStore;
}

namespace analysis {

class AnalysisStore {
public:
    static constexpr const char* kKey = "GameAnalysis";
    // Games kept; the oldest is dropped for a new one.
    static constexpr std::size_t kMaxGames = 8;

    explicit AnalysisStore(eng::KeyValueStore& store) : store_(&store) {}

    // The analysis of the game with this start and these moves, judged.
    std::optional<GameAnalysis> Find(const std::string& startFen, const std::vector<std::string>& moves) const;
    // Puts a complete analysis first (replacing one of the same game) and
    // saves the store; false when the store could not be written.
    bool Keep(const GameAnalysis& analysis);

    // The text of the records and back (tests, and the store above).
    static std::string Write(const std::vector<GameAnalysis>& games);
    static std::vector<GameAnalysis> Read(const std::string& text);

private:
    eng::KeyValueStore* store_;
};

}  // namespace analysis
