#pragma once
// My games: the last finished games, newest first, one row each (opponent
// and result, then date, moves and clock). A tap on a row opens the game in
// the review; each row can be shared or deleted, and the whole list cleared
// after a question. Sharing opens SharePanel over whatever screen asks.
#include <memory>
#include <vector>

#include "panelcore/BasePanel.h"
#include "panelcore/ConfirmLayer.h"
#include "storage/MyGames.h"

namespace eng {
class Node;
}

class GameActions;

class MyGamesPanel : public BasePanel {
public:
    explicit MyGamesPanel(GameActions& game);
    static constexpr float RowHeight = 148;

    void Awake() override;
    void Show(const PanelArg& arg) override;
    bool CloseQuestion() override;

    void ClickGame(int index);
    void ClickShare(int index);
    void ClickDelete(int index);
    void ClickClearAll();

    // "Computer, level 4" / "Two players" / "Puzzle 3"; "Won", "Drawn",
    // "Lost" (two players: "White won" ...); "2027-01-04 05:30"; "31 moves · 5+2".
    std::string OpponentText(const MyGame& g) const;
    std::string ResultText(const MyGame& g) const;
    std::string DateText(const MyGame& g) const;
    std::string DetailText(const MyGame& g) const;

private:
    void Rebuild();
    std::vector<MyGame> games_;
    eng::Node* content_ = nullptr;
    eng::Node* empty_ = nullptr;
    eng::Node* clearAll_ = nullptr;
    std::vector<eng::Node*> rows_;
    std::unique_ptr<ConfirmLayer> clearConfirm_;
    GameActions& game_;  // the game page, asked to start, save and review games
};

// The ways a game goes out: the share sheet (in the browser), the clipboard,
// a file in the data folder (on the desktop); a notice line says what was done.
class SharePanel : public BasePanel {
public:
    SharePanel();
    void Awake() override;
    // arg: the MyGame to share.
    void Show(const PanelArg& arg) override;

    void ClickShare();
    void ClickCopy();
    void ClickSaveFile();
    // The notice shown now ("" when none), for tests.
    std::string NoticeText() const;

private:
    MyGame game_;
    eng::Node* card_ = nullptr;
    eng::Node* shareBtn_ = nullptr;
    eng::Node* saveBtn_ = nullptr;
    eng::Node* notice_ = nullptr;
};
