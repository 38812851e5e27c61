#pragma once
#include <memory>
// The home screen: one player, two players, puzzles, resume, a game from the
// clipboard and the settings. Not closable by back (back here quits).
#include <string>
#include <vector>

#include "engine/Task.h"
#include "panelcore/BasePanel.h"
#include "panelcore/ConfirmLayer.h"

namespace eng {
class Node;
}
class LanguageService;

class GameActions;

class HomePanel : public BasePanel {
public:
    explicit HomePanel(GameActions& game);

    void Awake() override;
    void Start() override;
    void Show(const PanelArg& args) override;
    void Register() override;
    bool CloseQuestion() override;

    void Init();
    void Realign(bool restore);
    void DelayInitBoard();

    void Click1playerGame();
    void Click2playerGame();
    void ClickChallenge();
    void ClickTrainer();
    void ClickSetting();
    void ClickMyGames();
    void ClickResumeGame();
    void ClickCustomizedGame();

    // The message shown for a clipboard text that cannot start a game, or
    // empty when the text (after trimming white space) is a valid position
    // or a game in PGN that replays to its end; in the texts of lang.
    static std::string ClipboardProblem(const std::string& text, const LanguageService& lang);

    eng::Node* ResumeBtn = nullptr;
    // The question before a game from the clipboard replaces a saved unfinished one.
    std::unique_ptr<ConfirmLayer> ReplaceConfirm;
    // The board view's canvas, switched on the first time a button needs the board.
    eng::Node* MainBoardCanvas = nullptr;
    eng::Node* MyGamesBtn = nullptr;

private:
    void StartFromClipboard(const std::string& text);
    eng::Task StartLoadGame();
    // Shows note over the result screen once it has opened.
    eng::Task TellOverTheResult(std::string note);
    std::vector<eng::Node*> stack_;  // the button column, top to bottom
    int clipboardAsk_ = 0;           // raised by every clipboard request and every showing
    GameActions& game_;  // the game page, asked to start, save and review games
};
