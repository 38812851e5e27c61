#pragma once
// A loading screen with a spinning icon; not closable by back.

#include "panelcore/BasePanel.h"

namespace eng {
class Node;
}

class LoadingPanel : public BasePanel {
public:
    LoadingPanel();
    void Awake() override;
    void Show(const PanelArg& arg) override;
    void Hide() override;
    void Register() override;
    void Loading();
    eng::Node* LoadingIcon = nullptr;
};
