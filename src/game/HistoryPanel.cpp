#include "game/HistoryPanel.h"

#include <algorithm>

#include "engine/Node.h"
#include "game/GamePageMng.h"
#include "game/MoveLogCtrl.h"
#include "localization/LanguageService.h"
#include "screens/UiKit.h"

HistoryPanel::HistoryPanel() : BasePanel(PanelType::HistoryPanel, "HistoryPanel") {}

void HistoryPanel::Awake() {
    eng::Node* root = node();
    UiKit::Dim(root);
    eng::Node* card = UiKit::Card(root, "Card", 40, 140, 640, 1000);
    UiKit::Caption(this, card, "Title", 0, 24, 640, 56, "Game", "Game.HistoryTitle", "Move history",
                   UiKit::HeadingSize, true);
    eng::Node* view = UiKit::Box(card, "List", 32, 96, 576, 760);
    view->AddImage().color = eng::Color::Clear();
    auto& scroll = view->AddScrollContent();
    content_ = view->AddChild("Content");
    content_->anchorMin = {0, 1};
    content_->anchorMax = {1, 1};
    content_->pivot = {0.5f, 1};
    content_->sizeDelta = {0, 760};
    scroll.content = content_;
    // Three columns: move numbers, white's moves, black's moves.
    const float xs[3] = {0, 110, 350};
    const float ws[3] = {96, 230, 230};
    for (int c = 0; c < 3; ++c) {
        eng::Node* column = content_->AddChild(c == 0 ? "Numbers" : (c == 1 ? "White" : "Black"));
        column->anchorMin = {0, 0};
        column->anchorMax = {0, 1};
        column->pivot = {0, 1};
        column->anchoredPosition = {xs[c], 0};
        column->sizeDelta = {ws[c], 0};
        auto& text = column->AddText();
        text.fontSize = UiKit::BodySize;
        text.hAlign = c == 0 ? eng::HAlign::Right : eng::HAlign::Left;
        text.vAlign = eng::VAlign::Top;
        text.lineSpacing = 1.25f;
        text.wrap = false;
        text.color = c == 0 ? UiKit::TextSecondary() : UiKit::TextPrimary();
        columns_[c] = column;
    }
    ListText = columns_[1];
    UiKit::Button(this, card, "HistoryPanel/ClickClose", 48, 880, 544, 96, UiKit::Style::Primary, "Game",
                  "Game.Close", "Close", [this] { ClickClose(); });
    root->SetActive(false);
}

void HistoryPanel::Show(std::any arg) {
    std::string cols[3];
    int lineCount = 0;
    for (const MoveLogCtrl* row : GamePageMng::Instance().Entries()) {
        if (row->white || lineCount == 0) {
            if (lineCount > 0) {
                for (auto& c : cols) c += '\n';
            }
            ++lineCount;
            cols[0] += row->moveIndexText.empty() ? std::string("…") : row->moveIndexText + ".";
            if (!row->white) cols[1] += "…";
        }
        cols[row->white ? 1 : 2] += row->text;
    }
    if (lineCount == 0) {
        cols[1] = LanguageService::Instance().GetFromFile("Game", "Game.NoMoves", "No moves yet");
        lineCount = 1;
    }
    for (int c = 0; c < 3; ++c) {
        if (columns_[c] && columns_[c]->text()) columns_[c]->text()->text = cols[c];
    }
    if (content_) {
        content_->sizeDelta.y = std::max(760.0f, lineCount * UiKit::BodySize * 1.25f * 1.25f + 24.0f);
        content_->anchoredPosition = {0, 0};
    }
    BasePanel::Show(arg);
}

void HistoryPanel::ClickClose() { BasePanel::Hide(); }
