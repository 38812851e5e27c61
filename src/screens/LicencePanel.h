#pragma once
// The licences: the game's own (GPL-3.0-or-later) and every third-party
// part it ships, each with its licence, as one scrolling list.
#include <vector>

#include "panelcore/BasePanel.h"

namespace eng {
class Node;
}

class LicencePanel : public BasePanel {
public:
    struct Part {
        const char* name;
        const char* use;      // what the game uses it for
        const char* licence;
    };
    // Every part, in the order shown (the README lists the same).
    static const std::vector<Part>& Parts();

    LicencePanel();
    void Awake() override;
    void Show(const PanelArg& arg) override;

private:
    void LayOut();

    eng::Node* content_ = nullptr;
    eng::Node* intro_ = nullptr;
    std::vector<eng::Node*> lines_;
};
