#include "screens/AlertPanel.h"

#include <string>

#include "engine/Node.h"
#include "panelcore/UiKit.h"

AlertPanel::AlertPanel() : BasePanel(PanelType::AlertPanel, "AlertPanel") {}

void AlertPanel::Awake() {
    eng::Node* root = node();
    UiKit::Dim(root);
    auto* card = UiKit::Card(root, "Card", 48, 360, 624, 520);
    UiKit::Caption(this, card, "Title", 24, 32, 576, 56, "Screens", "Alert.Title", "Notice", UiKit::HeadingSize, true);
    Desc = UiKit::Label(card, "Desc", 32, 104, 560, 272, "", UiKit::BodySize, false, UiKit::TextSecondary());
    UiKit::Button(this, card, "AlertPanel/Hide", 24, 400, 576, 96, UiKit::Style::Primary, "UI", "UI.OK", "OK",
                  [this] { Hide(); });
}

void AlertPanel::Show(std::any arg) {
    std::string text;
    if (auto* s = std::any_cast<std::string>(&arg)) text = *s;
    else if (auto* c = std::any_cast<const char*>(&arg); c && *c) text = *c;
    if (Desc) Desc->text()->text = text;
    BasePanel::Show(std::move(arg));
}
