// The puzzle trainer's `dump` key and script lines:
//   trainerdate YYYY-MM-DD   the date the trainer takes as today
//   trainerpuzzle ID         the trainer shows that puzzle next (it must be open)
//   storetext KEY TEXT       the store holds TEXT under KEY (a record as a test wants it)
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "context/AppContext.h"
#include "engine/KeyValueStore.h"
#include "panelcore/PanelUIMng.h"
#include "rules/ChessMng.h"
#include "screens/TrainerPanel.h"
#include "scripting/Scripting.h"
#include "trainer/TrainerAttempt.h"
#include "trainer/TrainerModel.h"

namespace {

using Json = nlohmann::ordered_json;
using Args = eng::ScriptRunner::Args;

// Null both before the panel manager exists and when GetPanelAs gives no trainer panel, so callers
// test the result before using it.
TrainerPanel* Panel() {
    return PanelUIMng::instance ? PanelUIMng::instance->GetPanelAs<TrainerPanel>(PanelType::TrainerPanel) : nullptr;
}

void DumpTrainer(Json& j) {
    TrainerPanel* panel = Panel();
    // Without a panel or its model the key is still written, as null, and the progress reference
    // below is never taken. Whether the panel is active is not asked here, unlike in
    // `trainerpuzzle`.
    if (!panel || !panel->Model()) {
        j["trainer"] = nullptr;
        return;
    }
    const TrainerProgress& r = panel->Model()->Progress();
    Json t;
    t["state"] = panel->StateName();
    // The cast cuts off the fraction, so adding 0.5 first rounds a non-negative value to the
    // nearest whole number: 1499.6 becomes 2000.1 - 500 = 1500, and 1499.4 becomes 1499.
    t["rating"] = static_cast<int>(r.player.rating + 0.5);
    t["deviation"] = static_cast<int>(r.player.deviation + 0.5);
    t["streak"] = r.streak;
    t["attempts"] = r.attempts;
    t["solved"] = r.solved;
    t["theme"] = r.theme;
    t["today"] = TrainerToday();
    t["daily"] = panel->IsDaily();
    t["rated"] = panel->Rated();
    t["rotated"] = panel->Rotated();
    t["status"] = panel->StatusText();
    // An empty hint square means no hint and is dumped as null, not as "".
    t["hint"] = panel->HintSquare().empty() ? Json(nullptr) : Json(panel->HintSquare());
    t["selected"] = panel->Selected() ? Json(*panel->Selected()) : Json(nullptr);
    if (const TrainerAttempt* a = panel->Attempt()) {
        t["puzzle"] = a->Puzzle().id;
        t["solverWhite"] = a->Puzzle().SolverIsWhite();
        t["themes"] = a->Puzzle().themes;
        t["step"] = a->Step();
        // The cast is there to call Position() through the const pointer; the dump only takes the
        // FEN from it.
        t["fen"] = const_cast<TrainerAttempt*>(a)->Position().GenerateFEN();
    } else {
        // With no attempt only `puzzle` is written, as null; `solverWhite`, `themes`, `step` and
        // `fen` are then absent from the dump.
        t["puzzle"] = nullptr;
    }
    // Made as an array up front, so a trainer without attempts dumps [] rather than null.
    Json history = Json::array();
    for (const TrainerAttemptRecord& h : r.history)
        history.push_back({{"id", h.id}, {"solved", h.solved}, {"rating", h.ratingAfter}});
    t["history"] = history;
    t["graph"] = r.graph;
    j["trainer"] = t;
}

}  // namespace

// The `storetext` handler keeps a reference to context and uses it whenever the line runs, long
// after this call returns.
void RegisterTrainerScripting(AppContext& context) {
    eng::ScriptRunner::AddDumpProvider(DumpTrainer);
    eng::ScriptRunner::AddCommand("trainerdate", [](eng::Engine&, const Args& a, std::string& error) {
        // Checks one word of ten characters, the length of 2024-05-01; its digits and dashes are
        // not examined here.
        if (a.words.size() != 1 || a.words[0].size() != 10) {
            error = "trainerdate needs a date YYYY-MM-DD";
            return false;
        }
        SetTrainerToday(a.words[0]);
        return true;
    });
    eng::ScriptRunner::AddCommand("trainerpuzzle", [](eng::Engine&, const Args& a, std::string& error) {
        TrainerPanel* panel = Panel();
        // The tests run left to right: the null test must stay before IsActive().
        if (a.words.size() != 1 || !panel || !panel->IsActive()) {
            error = "trainerpuzzle needs a puzzle id and the trainer open";
            return false;
        }
        if (!panel->OpenPuzzle(a.words[0])) {
            error = "the trainer has no puzzle " + a.words[0];
            return false;
        }
        return true;
    });
    eng::ScriptRunner::AddCommand("storetext", [&context](eng::Engine&, const Args& a, std::string& error) {
        // The first space ends the key, and later ones belong to the text: for "k a b" the space
        // is at 1 and substr(2) stores "a b" under "k".
        const std::size_t space = a.rest.find(' ');
        if (a.words.empty() || space == std::string::npos) {
            error = "storetext needs a key and a text";
            return false;
        }
        context.Store().SetString(a.words[0], a.rest.substr(space + 1));
        return true;
    });
}
