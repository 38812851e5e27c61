#pragma once
// The game end screen: result picture and sound, a title and a detail line,
// and the next step (new game / home, or retry / the puzzle list). Not
// closable by back; changes no stored data.
#include <array>
#include <string>
#include <vector>

#include "panelcore/BasePanel.h"
#include "storage/GameEndInfo.h"

namespace eng {
class Node;
}

class AnalysisView;
class AudioMng;
class GameActions;

class WinPanel : public BasePanel {
public:
    // analysis: the review's analysis on the game page (none: Analyse does
    // nothing); audio: the page's sound player (none: silent).
    WinPanel(GameActions& game, AnalysisView* analysis, AudioMng* audio);

    void Awake() override;
    void Show(const PanelArg& info) override;
    void Register() override;

    void Init(GameEndInfo info);
    // The title and detail of a game's end or of a puzzle's (which also lays
    // out the puzzle's buttons); the answer is the icon.
    int GameResult(GameEndInfo info, std::string& title, std::string& detail) const;
    int PuzzleResult(GameEndInfo info, std::string& title, std::string& detail);
    void InitWinIcon(int index);
    void PlayGameEndSound(int index);
    std::string GetText(const std::string& text1, const std::string& text2, const std::string& text3) const;
    void ReloadGame();

    void ClickNewGame();
    // Against the computer: the same level and clock, the colours swapped.
    void ClickRematch();
    void ClickMainMenu();
    void ClickRetry();
    void ClickOK();
    // Beside those: a finished game looked back on, the next puzzle to
    // solve, and a failed puzzle's mating line played on the board.
    void ClickReview();
    void ClickAnalyse();  // the review, with the analysis of the game started
    void ClickNextPuzzle();
    void ClickShowSolution();
    // Puts the result aside to look at the final position, and back: a tap
    // on the dimmed board or on the card's Board button, then a tap anywhere.
    void ClickBoard();
    bool Peeking() const { return peeking_; }
    bool CloseQuestion() override;

    // What the screen shows now (the `result` dump key).
    int IconIndex() const { return iconIndex_; }
    std::string Title() const;
    std::string Detail() const;

    std::array<eng::Node*, 4> WinIcon{};
    eng::Node* WinInfo = nullptr;
    eng::Node* PlayerInfo = nullptr;
    eng::Node* OkButton = nullptr;
    eng::Node* TryUndoButton = nullptr;
    eng::Node* NewGameButton = nullptr;
    eng::Node* MainMenuButton = nullptr;
    eng::Node* RematchButton = nullptr;
    eng::Node* ReviewButton = nullptr;
    eng::Node* AnalyseButton = nullptr;
    eng::Node* NextPuzzleButton = nullptr;
    eng::Node* SolutionButton = nullptr;

private:
    // Shows buttons, in this order, one under another (the first in the
    // primary style) and hides the others; the card grows with them.
    void LayoutButtons(const std::vector<eng::Node*>& buttons);
    void SetPeeking(bool peeking);
    eng::Node* card_ = nullptr;
    eng::Node* peekHint_ = nullptr;
    bool peeking_ = false;
    int nextPuzzle_ = 0;
    int iconIndex_ = -1;
    GameActions& game_;  // the game page, asked to start, save and review games
    AnalysisView* analysis_;
    AudioMng* audio_;
};
