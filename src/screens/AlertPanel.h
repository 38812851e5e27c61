#pragma once
// A message with an OK button (the text comes with Show as a string).

#include "panelcore/BasePanel.h"

namespace eng {
class Node;
}

class AlertPanel : public BasePanel {
public:
    AlertPanel();
    void Awake() override;
    void Show(const PanelArg& arg) override;
    eng::Node* Desc = nullptr;
};
