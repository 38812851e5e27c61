/*
 * Slides a sheet up from below the bottom edge and back. Show and Hide each tween the root's
 * anchored position, and the panel is really closed only when the downward slide has ended.
 */
#include "screens/MorePanel.h"

#include "engine/Node.h"
#include "engine/Tween.h"
#include "panelcore/UiKit.h"

MorePanel::MorePanel() : BasePanel(PanelType::MorePanel, "MorePanel") {}

void MorePanel::Awake() {
    eng::Node* root = node();
    // Anchored at the bottom centre: its vertical position is its lift.
    root->anchorMin = root->anchorMax = {0.5f, 0};
    root->pivot = {0.5f, 0.5f};
    root->sizeDelta = {720, 300};
    // With a height of 300 and a centred pivot, -150 puts the top edge exactly on the screen's
    // bottom edge, out of sight.
    root->anchoredPosition = {0, -150};
    auto& img = root->AddImage();
    img.color = UiKit::Surface();
    img.cornerRadius = 24;
    UiKit::Caption(this, root, "Title", 24, 24, 672, 56, "Screens", "More.Title", "More", UiKit::HeadingSize, true);
    UiKit::Caption(this, root, "Text", 24, 88, 480, 96, "Screens", "More.Text",
                   "More puzzles and themes are on the way.", UiKit::CaptionSize, false, UiKit::TextSecondary(),
                   eng::HAlign::Left);
    UiKit::Button(this, root, "MorePanel/ClickClose", 520, 100, 176, 88, UiKit::Style::Secondary, "Screens",
                  "Common.Close", "Close", [this] { ClickClose(); });
}

void MorePanel::Show(const PanelArg& arg) {
    BasePanel::Show(arg);
    node()->anchoredPosition = {0, -150};
    // The centre stops at 225, so the sheet covers 75 to 375 above the bottom edge.
    eng::Tweens::MoveAnchored(node(), {0, 225}, 0.5f);
}

void MorePanel::Hide() {
    // Closing at once would cut off the slide.
    eng::Tweens::MoveAnchored(node(), {0, -150}, 0.5f)->OnComplete([this] { BasePanel::Hide(); });
}
