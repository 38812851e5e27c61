#include "screens/AlertPanel.h"

#include <string>

#include "engine/Node.h"
#include "panelcore/UiKit.h"

AlertPanel::AlertPanel() : BasePanel(PanelType::AlertPanel, "AlertPanel") {}

void AlertPanel::Awake() {
    eng::Node* root = node();
    UiKit::Dim(root);
    // The card ends in the gap between two of the home screen's buttons
    // (896 to 920 without a game to resume), so that no sliver of a button
    // shows under its edge.
    constexpr float kTop = 360, kHeight = 548;
    constexpr float kButtonH = 96, kMargin = 24;
    auto* card = UiKit::Card(root, "Card", 48, kTop, 624, kHeight);
    UiKit::Caption(this, card, "Title", 24, 32, 576, 56, "Screens", "Alert.Title", "Notice", UiKit::HeadingSize, true);
    constexpr float kDescY = 104, kButtonY = kHeight - kMargin - kButtonH;
    Desc = UiKit::Label(card, "Desc", 32, kDescY, 560, kButtonY - kDescY - kMargin, "", UiKit::BodySize, false,
                        UiKit::TextSecondary());
    UiKit::Button(this, card, "AlertPanel/Hide", kMargin, kButtonY, 576, kButtonH, UiKit::Style::Primary, "UI",
                  "UI.OK", "OK", [this] { Hide(); });
}

void AlertPanel::Show(const PanelArg& arg) {
    const std::string* text = std::get_if<std::string>(&arg);
    if (Desc) Desc->text()->text = text ? *text : "";
    BasePanel::Show(arg);
}
