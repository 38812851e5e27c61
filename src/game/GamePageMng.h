#pragma once
// The game page's controller: the move log under the board and the buttons of
// the bottom bar (hint, take back, history, theme, settings, game menu).
// Button nodes are named "GamePageMng/<Handler>".
#include <memory>
#include <string>
#include <vector>

#include "engine/SceneObject.h"

class AppContext;
class BoardUIMng;
class MoveLogCtrl;
class PanelUIMng;

namespace eng {
class Node;
}

class GamePageMng : public eng::SceneObject {
public:
    // logContent: the scrolled content of the move log; rowTemplate: one log
    // entry (index text, moving piece, captured piece, move text).
    // On the running application context (AppContext::Current()).
    GamePageMng(eng::Node* logContent = nullptr, eng::Node* rowTemplate = nullptr);
    GamePageMng(AppContext& context, eng::Node* logContent, eng::Node* rowTemplate);
    ~GamePageMng() override;
    // The board controller of the same page and the screen manager of the
    // scene (AddGameScene hands both in).
    void SetBoard(BoardUIMng* board) { board_ = board; }
    void SetPanels(PanelUIMng* panels) { panels_ = panels; }

    // The page of the running scene (AddGameScene makes it); with none the
    // process stops with a message.
    static GamePageMng& Instance();
    static GamePageMng* instance;

    // Height of one log line and of the log's visible window, in log units:
    // the window is BaseViewHeight on a 1280-unit canvas and grows with a
    // taller one (the page's layout sets it).
    static constexpr float LogHeight = 50.0f;
    static constexpr float BaseViewHeight = 480.0f;
    float ViewHeight = BaseViewHeight;
    // In a review the log is a list to tap across the card's width: its rows
    // (two moves each) ReviewRowHeight apart, drawn at ReviewScale, are 84
    // card units tall with 34-unit text (45 and 18 css px on a phone 390 css
    // px wide).
    static constexpr float ReviewRowHeight = 100.0f;
    static constexpr float ReviewScale = 0.84f;
    // Where the log's view sits in its card (card units) and the log's scale
    // there during play. AddGameScene hands them in.
    struct LogGeometry {
        float viewY = 0, viewW = 0, cardW = 0, scale = 0, clipTop = 0;
    };
    void SetLogGeometry(const LogGeometry& geometry) { geometry_ = geometry; }
    // Fits the log's view to its card, which a tall screen makes `extra`
    // card units taller (the page's layout calls it).
    void FitLogView(float extra);
    // The review's list (true) or the log of play (false): every entry keeps
    // its row, the rows are spaced and the view is scaled for that use.
    void SetReviewRows(bool on);
    bool ReviewRows() const { return reviewRows_; }

    void Awake() override;
    // Shows the hint and take-back buttons disabled while they can do nothing.
    void Update() override;
    void SetBarButtons(eng::Node* hint, eng::Node* undo);

    // Move log.
    void ShowLog(bool color, const std::string& moveIndex, char piece1, const std::string& log);
    void ShowLog(bool color, const std::string& moveIndex, char piece1, char piece2, const std::string& log);
    void DeleteLastLog();
    void DeleteAllLog();
    void UpdateLogUI();

    // Buttons.
    void ClickHint();
    void ClickUndo();
    void ClickTheme();
    void ClickHistoryButton();
    void ClickSettingPanel();
    void ClickGameMenu();

    // The log as shown, oldest first (GameLogStack with its top last).
    const std::vector<MoveLogCtrl*>& Entries() const { return gameLogStack_; }
    float CurHeight() const { return curHeight; }
    eng::Node* MoveLogContent = nullptr;
    // Scrolls the log to show its last line.
    void Scroll();

private:
    eng::Task GetHintWithAds();
    void AddEntry(bool color, const std::string& moveIndex, char piece1, char piece2, const std::string& log);

    BoardUIMng& Board() const;
    PanelUIMng& Panels() const;

    AppContext* context_;
    BoardUIMng* board_ = nullptr;
    PanelUIMng* panels_ = nullptr;
    eng::Node* rowTemplate_ = nullptr;
    eng::Node* hintButton_ = nullptr;
    eng::Node* undoButton_ = nullptr;
    float curHeight = -35.0f;
    LogGeometry geometry_;
    float logExtra_ = 0;
    bool reviewRows_ = false;
    std::vector<MoveLogCtrl*> gameLogStack_;
    // Rows taken off the log wait here to be used again.
    std::vector<MoveLogCtrl*> spareRows_;
};
