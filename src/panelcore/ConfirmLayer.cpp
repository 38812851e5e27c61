/*
 * Puts a hidden yes/no question over a screen and carries a yes to the callback given to Ask. The
 * first button runs Confirm, which closes the layer and then calls the callback; the second runs
 * Cancel, which drops it. While the callback runs, confirmed_ is set, so code it re-enters can
 * call TakeConfirmed and go ahead without asking again.
 */
#include "panelcore/ConfirmLayer.h"

#include <utility>

#include "engine/Node.h"
#include "panelcore/UiKit.h"

ConfirmLayer::ConfirmLayer(BasePanel* panel, eng::Node* parent, const std::string& prefix, const Texts& texts) {
    root_ = UiKit::Box(parent, prefix + "Layer", 0, 0, 720, 1280);
    UiKit::Dim(root_);
    auto* card = UiKit::Card(root_, "Card", 48, 420, 624, 420);
    UiKit::Caption(panel, card, "Title", 24, 32, 576, 56, "Screens", texts.titleKey, texts.title, UiKit::HeadingSize,
                   true);
    UiKit::Caption(panel, card, "Desc", 24, 96, 576, 80, "Screens", texts.descKey, texts.desc, UiKit::BodySize,
                   false, UiKit::TextSecondary());
    // Both button callbacks capture this, so the object must keep its address and outlive them.
    UiKit::Button(panel, card, prefix + "Confirm", 24, 184, 576, 96, UiKit::Style::Primary, "Screens", texts.yesKey,
                  texts.yes, [this] { Confirm(); });
    UiKit::Button(panel, card, prefix + "Cancel", 24, 296, 576, 96, UiKit::Style::Secondary, "Screens",
                  texts.noKey, texts.no, [this] { Cancel(); });
    root_->SetActive(false);
}

void ConfirmLayer::Ask(std::function<void()> onYes) {
    onYes_ = std::move(onYes);
    root_->SetActive(true);
}

void ConfirmLayer::Confirm() {
    // Moved out first because Cancel clears onYes_.
    auto yes = std::move(onYes_);
    Cancel();
    confirmed_ = true;
    if (yes) yes();
    // Cleared even if nobody took it, so that the next request asks again.
    confirmed_ = false;
}

bool ConfirmLayer::TakeConfirmed() {
    const bool was = confirmed_;
    confirmed_ = false;
    return was;
}

bool ConfirmLayer::IsOpen() const { return root_ && root_->activeSelf(); }

void ConfirmLayer::Cancel() {
    onYes_ = nullptr;
    if (root_) root_->SetActive(false);
}

ConfirmLayer::Texts ReplaceGameTexts() {
    return {"Replace.Title", "Start a new game?", "Replace.Desc", "Your current game will count as a loss.",
            "Replace.Start", "Start"};
}
