#pragma once
// Asks before the statistics are reset.
#include "panelcore/BasePanel.h"

class GameActions;

class ConfirmPanel : public BasePanel {
public:
    explicit ConfirmPanel(GameActions& game);
    void Awake() override;
    void ClickReset();
    void ClickCancel();

private:
    GameActions& game_;  // the game page, asked to start, save and review games
};
