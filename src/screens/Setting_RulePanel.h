#pragma once
// The rules of chess as one scrolling text.
#include <any>

#include "panelcore/BasePanel.h"

namespace eng {
class Node;
}

class Setting_RulePanel : public BasePanel {
public:
    Setting_RulePanel();
    void Awake() override;
    void Show(std::any arg) override;
    void Init();
    void SetTextLength();

    eng::Node* RuleText = nullptr;
    eng::Node* TextRTrans = nullptr;
    eng::Node* Content = nullptr;
};
