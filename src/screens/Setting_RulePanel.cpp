#include "screens/Setting_RulePanel.h"

#include "engine/Node.h"
#include "localization/CurrentLanguage.h"
#include "panelcore/UiKit.h"

namespace {
constexpr float kTextW = 608;
}

Setting_RulePanel::Setting_RulePanel() : BasePanel(PanelType::RulesPanel, "Setting_RulePanel") {}

void Setting_RulePanel::Awake() {
    eng::Node* root = node();
    UiKit::Page(root);
    UiKit::Header(this, root, "Rules.Title", "Rules of Chess", "RulesPanel/Hide", [this] { Hide(); }, "UI");
    // The text scrolls inside a card, kept clear of its rounded edges.
    UiKit::Rect(root, "Page", 32, 136, 656, 1112, UiKit::Surface(), 16);
    auto* viewport = UiKit::Box(root, "Viewport", 32, 152, 656, 1080);
    viewport->AddImage().color = eng::Color::Clear();
    auto& scroll = viewport->AddScrollContent();
    Content = viewport->AddChild("Content");
    Content->anchorMin = Content->anchorMax = {0.5f, 1};
    Content->pivot = {0.5f, 1};
    Content->sizeDelta = {656, 1000};
    scroll.content = Content;
    RuleText = Content->AddChild("RuleText");
    RuleText->anchorMin = RuleText->anchorMax = {0.5f, 1};
    RuleText->pivot = {0.5f, 0.5f};
    RuleText->sizeDelta = {kTextW, 1000};
    auto& t = RuleText->AddText();
    t.fontSize = UiKit::CaptionSize;
    t.hAlign = eng::HAlign::Left;
    t.vAlign = eng::VAlign::Top;
    t.lineSpacing = 1.15f;
    t.color = UiKit::TextPrimary();
    BindText(RuleText, "UI", "Rules.Text");
}

void Setting_RulePanel::Show(std::any arg) {
    Init();
    BasePanel::Show(std::move(arg));
}

void Setting_RulePanel::Init() {
    TextRTrans = RuleText;
    SetTextLength();
}

void Setting_RulePanel::SetTextLength() {
    if (!TextRTrans || !Content) return;
    const std::string lang = CurrentLanguage::Language();
    float h;
    if (lang == "Chinese")
        h = 3270;
    else if (lang == "English")
        h = 4450;
    else
        h = RuleText->text()->PreferredSize(kTextW).y + 100;
    TextRTrans->sizeDelta.y = h;
    TextRTrans->anchoredPosition = {0, -h / 2};
    Content->sizeDelta.y = h;
}
