#pragma once
// The game menu, opened over the board (back key or the menu button): new
// games of each kind, the puzzles, or the home screen. Each choice saves the
// game being left. A game in progress can also be resigned (after a
// confirmation), and a game of two players whose pieces do not turn can have
// its board turned.
#include <vector>

#include <optional>

#include "panelcore/BasePanel.h"
#include "screens/PlayFromHerePanel.h"

class AnalysisView;
class GameActions;

class GameMenuPanel : public BasePanel {
public:
    // analysis: the review's analysis on the game page (none: never offered).
    GameMenuPanel(GameActions& game, AnalysisView* analysis);

    void Awake() override;
    void Show(const PanelArg& args) override;
    // The back key: the resignation question first, then the menu.
    void Hide() override;
    void Init() {}

    void Click1playerGame();
    void Click2playerGame();
    void ClickChallenge();
    void ClickMyGames();
    void ClickBacktoHomePanel();
    void ClickResign();         // asks first
    void ClickAnalyse();        // a finished game: its review with the analysis started
    bool CanAnalyse() const;
    void ClickPlayFromHere();  // a new game from the position shown
    std::optional<PlayFromHerePanel::Start> PlayFromHereStart() const;
    void ClickResignConfirm();  // gives up the game
    void ClickResignCancel();
    void ClickFlipBoard();

    eng::Node* ResignButton = nullptr;
    eng::Node* AnalyseButton = nullptr;
    eng::Node* PlayFromHereButton = nullptr;
    eng::Node* FlipButton = nullptr;
    eng::Node* ResignConfirm = nullptr;  // the question over the menu

private:
    // Places the buttons shown now one under another and sizes the card.
    void Layout();
    // Shows or hides the menu's card (a question takes its place).
    void ShowMenuCard(bool shown);
    eng::Node* card_ = nullptr;
    std::vector<eng::Node*> buttons_;  // in menu order
    eng::Node* savedCaption_ = nullptr;
    GameActions& game_;  // the game page, asked to start, save and review games
    AnalysisView* analysis_;
};
