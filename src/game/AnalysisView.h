#pragma once
// The analysis of a finished game in the review: "Analyse" runs the analysis
// engine over every position in the background (a progress line with
// Cancel; the review's steps go on working), then the review shows the
// engine's word: marks in the move log, an evaluation bar beside the board,
// a graph of the game under it (tap or drag to go to a move), the better
// move as an arrow with its line, and each side's accuracy. The analysis is
// kept in the store with its game, so a review of that game shows it at
// once. While it is shown the board is drawn a little smaller to make room.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/GameAnalysis.h"
#include "analysis/UciTransport.h"
#include "engine/SceneObject.h"
#include "rules/Move.h"

namespace eng {
class Node;
}
namespace analysis {
class GameAnalyser;
}
namespace eng {
class Engine;
}
class AppContext;
class BoardUIMng;
class GamePageMng;

class AnalysisView : public eng::SceneObject {
public:
    // Its nodes go on page (over the board, the strips and the log).
    AnalysisView(AppContext& context, BoardUIMng& board, GamePageMng& page, eng::Node* pageNode);
    ~AnalysisView() override;
    static AnalysisView* instance;
    static AnalysisView* Find() { return instance; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Whether "Analyse" can be offered: a review is open and its game has
    // moves, and no analysis of it is running or shown.
    bool CanAnalyse() const;
    // Starts the analysis of the reviewed game; false (nothing started) when
    // it cannot be offered.
    bool Analyse();
    void Cancel();
    bool Running() const;
    // The analysis shown, if any.
    const analysis::GameAnalysis* Shown() const { return shown_ ? &*shown_ : nullptr; }
    // The sentence shown to the player after a failure ("" when none).
    const std::string& Message() const { return message_; }
    int Finished() const;
    int Total() const;

    // Tests and the web build choose the engine: by default the platform's.
    using TransportFactory = std::function<std::unique_ptr<analysis::UciTransport>()>;
    static void SetTransportFactory(TransportFactory factory);
    static void SetNodes(int nodes);

    // Node names (buttons for scripts and tests).
    static constexpr const char* kCancel = "AnalysisView/ClickCancel";
    static constexpr const char* kClose = "AnalysisView/ClickClose";

private:
    void Build();
    void BuildProgress(eng::Node* area);
    void BuildGraph(eng::Node* area);
    void Show(analysis::GameAnalysis a);
    void Hide();
    void Layout(bool room);
    void ShowPly(int ply);
    void DrawGraph();
    void MarkGraph(int ply);
    void MarkLog();
    void ClearLog();
    void DrawBar(int ply);
    void DrawArrow(int ply);
    void WriteLines(int ply);
    void ShowProgress();
    void ShowFailure(const std::string& sentence);
    void GraphTouch(float canvasX);
    std::string Text(const std::string& key, const std::string& fallback) const;
    bool ReviewMatches() const;
    std::vector<std::string> ReviewMoves() const;

    AppContext* context_;
    eng::Node* pageNode_;
    BoardUIMng* board_;
    GamePageMng* page_;
    std::unique_ptr<analysis::GameAnalyser> analyser_;
    std::optional<analysis::GameAnalysis> shown_;
    std::string message_;
    bool reviewWasActive_ = false;
    bool looked_ = false;     // the store was asked for this review's game
    std::string reviewedStart_;  // the game under review when the store was asked
    std::vector<Move> reviewedMoves_;
    int shownPly_ = -1;
    bool roomMade_ = false;

    // Nodes, made in Awake on the page.
    eng::Node* root_ = nullptr;
    eng::Node* bar_ = nullptr;        // the evaluation bar
    eng::Node* barWhite_ = nullptr;   // its white part, from the bottom
    eng::Node* barText_ = nullptr;
    eng::Node* summary_ = nullptr;    // each side's accuracy and counts
    eng::Node* line_ = nullptr;       // the move shown, or the better move
    eng::Node* graph_ = nullptr;
    eng::Node* graphCursor_ = nullptr;
    std::vector<eng::Node*> graphColumns_;
    eng::Node* progress_ = nullptr;   // "Analysing 23 / 80", its bar, Cancel
    eng::Node* progressText_ = nullptr;
    eng::Node* progressFill_ = nullptr;
    eng::Node* cancel_ = nullptr;
    eng::Node* close_ = nullptr;
    eng::Node* arrow_ = nullptr;
};

// Runs frames until the analysis under way has ended (headless scripts: the
// engine works in real time, the frames in game time); false with a reason
// after 10 minutes.
bool AnalyseUntilDone(eng::Engine& engine, std::string& error);
