#pragma once
// "Play from here": a new game from a position of the review (or of a game
// pasted from the clipboard), against the computer at a chosen level and
// colour, or of two players. The card says that such games are not counted
// in the statistics.
#include <string>
#include <vector>

#include "panelcore/BasePanel.h"
#include "rules/Move.h"

namespace eng {
class Node;
}

class GameActions;

class PlayFromHerePanel : public BasePanel {
public:
    // What Show takes: the start of the game and the moves that lead to the
    // position to play from.
    using Start = PositionStart;

    explicit PlayFromHerePanel(GameActions& game);
    void Awake() override;
    void Show(const PanelArg& arg) override;

    void SetOnePlayer(bool onePlayer);
    void SetLevel(int level);
    void SetWhite(bool white);
    void ClickStart();

    bool OnePlayer() const { return onePlayer_; }
    int Level() const { return level_; }

private:
    void Restyle();

    Start start_;
    bool onePlayer_ = true;
    int level_ = 3;
    bool white_ = true;
    std::vector<eng::Node*> modeButtons_, levelButtons_, colourButtons_;
    eng::Node* levelRow_ = nullptr;
    eng::Node* colourRow_ = nullptr;
    GameActions& game_;  // the game page, asked to start, save and review games
};
