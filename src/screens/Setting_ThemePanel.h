#pragma once
// The board theme chooser: four themes, the chosen one marked; choosing one
// redraws the board at once and keeps the chooser open.
#include <any>
#include <array>

#include "panelcore/BasePanel.h"

namespace eng {
class Node;
}

class Setting_ThemePanel : public BasePanel {
public:
    Setting_ThemePanel();
    ~Setting_ThemePanel() override;
    static Setting_ThemePanel* instance;

    void Awake() override;
    void Show(std::any arg) override;
    void Init();
    void UpdateTheme(int index);
    void ClickThemeBtn(int index);

    std::array<eng::Node*, 4> ThemeItem{};
    eng::Node* SelectMark = nullptr;
};
