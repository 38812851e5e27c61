#pragma once
// The game page's controller: the move log under the board and the buttons of
// the bottom bar (hint, take back, history, theme, settings, game menu).
// Button nodes are named "GamePageMng/<Handler>".
#include <memory>
#include <string>
#include <vector>

class MoveLogCtrl;

namespace eng {
class Node;
}

class GamePageMng {
public:
    GamePageMng();
    ~GamePageMng();
    GamePageMng(const GamePageMng&) = delete;
    GamePageMng& operator=(const GamePageMng&) = delete;

    // The page of the running scene; a standalone one is made on first use
    // when no scene made one (tests).
    static GamePageMng& Instance();
    static GamePageMng* instance;

    // Height of one log line and of the log's visible window, in log units.
    static constexpr float LogHeight = 50.0f;
    static constexpr float ViewHeight = 480.0f;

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

    // The log as shown, oldest first (for dumps and tests).
    const std::vector<MoveLogCtrl*>& Entries() const { return entries_; }
    float CurHeight() const { return curHeight; }
    // Vertical size and scroll offset of the log content.
    float ContentHeight() const;
    float ContentOffset() const;

    // The log's content node (made by the game page layout; null until then).
    eng::Node* MoveLogContent = nullptr;

private:
    void Scroll();
    MoveLogCtrl* TakeRow();

    float curHeight = -35.0f;
    std::vector<MoveLogCtrl*> entries_;  // GameLogStack, newest last
    std::vector<std::unique_ptr<MoveLogCtrl>> rowPool_;
    std::vector<MoveLogCtrl*> freeRows_;
    float contentHeight_ = 35.0f;
    float contentOffset_ = 0.0f;
    bool hintTaskRunning_ = false;
};
