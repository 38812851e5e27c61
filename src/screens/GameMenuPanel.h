#pragma once
// The game menu, opened over the board (back key or the menu button): new
// games of each kind, the puzzles, or the home screen. Each choice saves the
// game being left.
#include <any>

#include "panelcore/BasePanel.h"

class GameMenuPanel : public BasePanel {
public:
    GameMenuPanel();

    void Awake() override;
    void Show(std::any args) override;
    void Init() {}

    void Click1playerGame();
    void Click2playerGame();
    void ClickChallenge();
    void ClickBacktoHomePanel();
};
