/*
 * Zeroes the statistics once the player confirms, or closes and leaves them untouched. Awake
 * builds a dimmed card whose two buttons call the click methods. The reset path changes the player
 * data, saves it, refreshes the statistics panel if there is one, and hides this panel last.
 */
#include "screens/ConfirmPanel.h"

#include "engine/Node.h"
#include "game/GameActions.h"
#include "panelcore/PanelUIMng.h"
#include "panelcore/UiKit.h"
#include "screens/Setting_StatisticPanel.h"
#include "storage/PlayerData.h"

ConfirmPanel::ConfirmPanel(GameActions& game) : BasePanel(PanelType::ConfirmPanel, "ConfirmPanel"), game_(game) {}

void ConfirmPanel::Awake() {
    eng::Node* root = node();
    UiKit::Dim(root);
    auto* card = UiKit::Card(root, "Card", 48, 400, 624, 440);
    UiKit::Caption(this, card, "Title", 24, 32, 576, 56, "Screens", "Confirm.Title", "Reset statistics?",
                   UiKit::HeadingSize, true);
    UiKit::Caption(this, card, "Text", 32, 104, 560, 120, "Screens", "Confirm.Text",
                   "Every game count goes back to zero. Solved puzzles stay solved.", UiKit::BodySize, false,
                   UiKit::TextSecondary());
    // Both buttons fill the 624 wide card: 24 margin, 280, a gap of 16, 280, and 24 again.
    UiKit::Button(this, card, "ConfirmPanel/ClickCancel", 24, 312, 280, 96, UiKit::Style::Secondary, "Screens",
                  "Confirm.Cancel", "Cancel", [this] { ClickCancel(); });
    UiKit::Button(this, card, "ConfirmPanel/ClickReset", 320, 312, 280, 96, UiKit::Style::Danger, "Screens",
                  "Confirm.Reset", "Reset", [this] { ClickReset(); });
}

void ConfirmPanel::ClickReset() {
    // The data is cleared before the save and the refresh, since both must work on the zeroed
    // counts.
    Players().ResetData();
    game_.SaveSettings();  // the reset reaches the store at once
    // The statistics below show the new figures at once.
    if (auto* stats = Panels().GetPanelAs<Setting_StatisticPanel>(PanelType::StatisticPanel))
        stats->InitStatistics();
    BasePanel::Hide();
}

void ConfirmPanel::ClickCancel() { BasePanel::Hide(); }
