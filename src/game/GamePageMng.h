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
    std::vector<MoveLogCtrl*> gameLogStack_;
    // Rows taken off the log wait here to be used again.
    std::vector<MoveLogCtrl*> spareRows_;
};
