#pragma once
// The rules of chess as one scrolling text, drawn as headed sections.
#include <string>
#include <vector>

#include "panelcore/BasePanel.h"

namespace eng {
class Node;
}

class Setting_RulePanel : public BasePanel {
public:
    Setting_RulePanel();
    void Awake() override;
    void Show(const PanelArg& arg) override;
    void Init();
    void SetTextLength();

    eng::Node* RuleText = nullptr;
    eng::Node* TextRTrans = nullptr;
    eng::Node* Content = nullptr;

    // One section of the text: its heading line (empty for a section of one
    // line) and its paragraph.
    struct Section {
        std::string heading;
        std::string body;
    };
    static std::vector<Section> Sections(const std::string& text);
    // The heading and paragraph nodes under RuleText, top to bottom, and how
    // far down they reach.
    std::vector<eng::Node*> SectionNodes;
    float SectionsHeight = 0;

private:
    float LayOutSections();
};
