#pragma once
// The board theme chooser: four themes, the chosen one marked; choosing one
// redraws the board at once and keeps the chooser open.
#include <array>

#include "panelcore/BasePanel.h"

namespace eng {
class Node;
}

class GameActions;

class Setting_ThemePanel : public BasePanel {
public:
    explicit Setting_ThemePanel(GameActions& game);
    ~Setting_ThemePanel() override;
    static Setting_ThemePanel* instance;

    void Awake() override;
    void Show(const PanelArg& arg) override;
    void Init();
    void UpdateTheme(int index);
    void ClickThemeBtn(int index);

    std::array<eng::Node*, 4> ThemeItem{};
    eng::Node* SelectMark = nullptr;

private:
    GameActions& game_;  // the game page, asked to start, save and review games
};
