#pragma once
// The move history: every move of the game so far, numbered, white's and
// black's side by side, in a list that scrolls.
#include <any>

#include "screens/BasePanel.h"

namespace eng {
class Node;
}

class HistoryPanel : public BasePanel {
public:
    HistoryPanel();

    void Awake() override;
    void Show(std::any arg) override;
    void ClickClose();

    // The column of white's moves.
    eng::Node* ListText = nullptr;

private:
    eng::Node* content_ = nullptr;
    eng::Node* columns_[3] = {nullptr, nullptr, nullptr};
};
