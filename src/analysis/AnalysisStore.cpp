/*
 * Keeps finished analyses as one JSON text in the key-value store and finds them again by start
 * position and moves. Keep reads the whole list, changes it and writes it all back, while Find
 * reads it and judges the match. Only the game and the engine's word on it are written, so marks,
 * accuracies and notation are worked out anew by Judge after reading.
 */
#include "analysis/AnalysisStore.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "analysis/UciLine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace analysis {

namespace {

using nlohmann::json;

std::string Join(const std::vector<std::string>& words) {
    std::string s;
    for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
    return s;
}

// Coordinate moves separated by spaces; false on a word of another form.
bool SplitMoves(const std::string& text, std::vector<std::string>& out) {
    // Empty text is a valid list of no moves. On false, out still holds the words before the bad
    // one, so the callers drop the whole record.
    std::istringstream in(text);
    std::string w;
    while (in >> w) {
        if (!LooksLikeCoordinateMove(w)) return false;
        out.push_back(w);
    }
    return true;
}

std::string ScoreField(Score s) { return (s.mate ? "mate " : "cp ") + std::to_string(s.value); }

bool ReadScore(const std::string& text, Score& out) {
    std::istringstream in(text);
    std::string kind;
    long value = 0;
    if (!(in >> kind >> value) || (kind != "cp" && kind != "mate")) return false;
    // The bound lets the value fit an int unchanged and be negated later without overflow.
    if (value < -100000 || value > 100000) return false;
    out = kind == "mate" ? Score::Mate(static_cast<int>(value)) : Score::Cp(static_cast<int>(value));
    return true;
}

const std::string* StringField(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return nullptr;
    // The pointer leads into the JSON object itself, so it may be used only while that object
    // lives.
    return it->get_ptr<const std::string*>();
}

// A missing or malformed start, move list or position refuses the whole game, since Judge pairs
// move i with positions i and i + 1 and cannot do with a gap. The node count, a best move and a
// line may be absent.
std::optional<GameAnalysis> ReadGame(const json& g) {
    if (!g.is_object()) return std::nullopt;
    GameAnalysis a;
    const std::string* start = StringField(g, "start");
    const std::string* moves = StringField(g, "moves");
    if (!start || !moves || !SplitMoves(*moves, a.moves)) return std::nullopt;
    a.startFen = *start;
    if (auto it = g.find("nodes"); it != g.end() && it->is_number_integer()) a.nodes = it->get<int>();
    auto pos = g.find("positions");
    if (pos == g.end() || !pos->is_array()) return std::nullopt;
    for (const json& p : *pos) {
        PositionEval e;
        const std::string* score = p.is_object() ? StringField(p, "score") : nullptr;
        if (!score || !ReadScore(*score, e.score)) return std::nullopt;
        if (const std::string* best = StringField(p, "best")) {
            if (!best->empty() && !LooksLikeCoordinateMove(*best)) return std::nullopt;
            e.bestMove = *best;
        }
        if (const std::string* line = StringField(p, "line"); line && !SplitMoves(*line, e.pv)) return std::nullopt;
        a.positions.push_back(std::move(e));
    }
    if (!a.Complete()) return std::nullopt;
    return a;
}

}  // namespace

std::string AnalysisStore::Write(const std::vector<GameAnalysis>& games) {
    json list = json::array();
    for (const GameAnalysis& a : games) {
        json positions = json::array();
        for (const PositionEval& e : a.positions)
            positions.push_back({{"score", ScoreField(e.score)}, {"best", e.bestMove}, {"line", Join(e.pv)}});
        list.push_back({{"start", a.startFen}, {"moves", Join(a.moves)}, {"nodes", a.nodes}, {"positions", positions}});
    }
    return json{{"version", 1}, {"games", list}}.dump();
}

std::vector<GameAnalysis> AnalysisStore::Read(const std::string& text) {
    std::vector<GameAnalysis> games;
    if (text.empty()) return games;
    // With exceptions turned off, text that is no JSON comes back as a discarded value, tested
    // next.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        eng::Log::Error("analysis store: the record is not readable; it starts anew");
        return games;
    }
    auto list = doc.find("games");
    if (list == doc.end() || !list->is_array()) return games;
    for (const json& g : *list) {
        if (std::optional<GameAnalysis> a = ReadGame(g)) games.push_back(std::move(*a));
        else eng::Log::Warning("analysis store: a game's record does not read; left out");
        if (games.size() == kMaxGames) break;
    }
    return games;
}

std::optional<GameAnalysis> AnalysisStore::Find(const std::string& startFen,
                                                const std::vector<std::string>& moves) const {
    for (GameAnalysis& a : Read(store_->GetString(kKey))) {
        if (a.startFen != startFen || a.moves != moves) continue;
        a.Judge();
        // Judge leaves no reports when a stored move turns out not to be legal, so a short list
        // means the record cannot be shown.
        if (a.reports.size() != a.moves.size()) return std::nullopt;
        return a;
    }
    return std::nullopt;
}

bool AnalysisStore::Keep(const GameAnalysis& analysis) {
    if (!analysis.Complete()) return false;
    std::vector<GameAnalysis> games = Read(store_->GetString(kKey));
    // An older analysis of the same game is removed first, so that a game does not take a second
    // of the kMaxGames places.
    std::erase_if(games, [&](const GameAnalysis& a) {
        return a.startFen == analysis.startFen && a.moves == analysis.moves;
    });
    games.insert(games.begin(), analysis);
    if (games.size() > kMaxGames) games.resize(kMaxGames);
    store_->SetString(kKey, Write(games));
    if (!store_->Save()) {
        eng::Log::Error("analysis store: the store could not be written: " + store_->LastError());
        return false;
    }
    return true;
}

}  // namespace analysis
