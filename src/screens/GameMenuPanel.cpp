#include "screens/GameMenuPanel.h"

#include "engine/Node.h"
#include "game/BoardUIMng.h"
#include "panelcore/AdManager.h"
#include "panelcore/PanelUIMng.h"
#include "panelcore/UiKit.h"

GameMenuPanel::GameMenuPanel() : BasePanel(PanelType::GameMenuPanel, "GameMenuPanel") {}

void GameMenuPanel::Awake() {
    eng::Node* root = node();
    UiKit::Dim(root);
    using S = UiKit::Style;
    auto* card = UiKit::Card(root, "Card", 48, 260, 624, 784);
    UiKit::Caption(this, card, "Title", 24, 32, 576, 56, "Screens", "Menu.Title", "Game Menu", UiKit::HeadingSize,
                   true);
    UiKit::Caption(this, card, "Saved", 24, 92, 576, 40, "Screens", "Menu.Saved",
                   "Your game is saved when you leave it.", UiKit::CaptionSize, false, UiKit::TextSecondary());
    float y = 160;
    auto add = [&](const std::string& name, S style, const std::string& key, const std::string& fallback,
                   std::function<void()> fn) {
        UiKit::Button(this, card, name, 24, y, 576, 96, style, "Screens", key, fallback, std::move(fn));
        y += 96 + 24;
    };
    add("GameMenuPanel/Hide", S::Primary, "Menu.Continue", "Back to Game", [this] { Hide(); });
    add("GameMenuPanel/Click1playerGame", S::Secondary, "Home.OnePlayer", "One Player",
        [this] { Click1playerGame(); });
    add("GameMenuPanel/Click2playerGame", S::Secondary, "Home.TwoPlayers", "Two Players",
        [this] { Click2playerGame(); });
    add("GameMenuPanel/ClickChallenge", S::Secondary, "Home.Puzzles", "Puzzles", [this] { ClickChallenge(); });
    add("GameMenuPanel/ClickBacktoHomePanel", S::Secondary, "Menu.Home", "Home", [this] { ClickBacktoHomePanel(); });
}

void GameMenuPanel::Show(std::any) { BasePanel::Show({}); }

void GameMenuPanel::Click1playerGame() {
    AdManager::Instance().ShowInt();
    BasePanel::Hide();
    BoardUIMng::Instance().StartDataSave();
    PanelUIMng::Instance().Show(PanelType::PvEstartPanel, {});
}

void GameMenuPanel::Click2playerGame() {
    AdManager::Instance().ShowInt();
    BasePanel::Hide();
    BoardUIMng::Instance().StartDataSave();
    PanelUIMng::Instance().Show(PanelType::PvPstartPanel, {});
}

void GameMenuPanel::ClickChallenge() {
    AdManager::Instance().ShowInt();
    BasePanel::Hide();
    BoardUIMng::Instance().StartDataSave();
    PanelUIMng::Instance().Show(PanelType::ChallengePanel, {});
}

void GameMenuPanel::ClickBacktoHomePanel() {
    AdManager::Instance().ShowInt();
    BoardUIMng::Instance().StartDataSave();
    BasePanel::Hide();
    PanelUIMng::Instance().Show(PanelType::HomePanel, {});
}
