/*
 * Draws a ring of dots that turns for as long as the screen is shown. Awake builds the icon and
 * caption, Show starts an endless tween through Loading, and Hide stops that tween before closing.
 */
#include "screens/LoadingPanel.h"

#include <cmath>

#include "engine/Node.h"
#include "engine/Tween.h"
#include "panelcore/UiKit.h"

LoadingPanel::LoadingPanel() : BasePanel(PanelType::LoadingPanel, "LoadingPanel") {}

void LoadingPanel::Awake() {
    eng::Node* root = node();
    UiKit::Dim(root);
    UiKit::Card(root, "Card", 200, 440, 320, 320);
    LoadingIcon = root->AddChild("LoadingIcon");
    LoadingIcon->sizeDelta = {128, 128};
    LoadingIcon->anchoredPosition = {0, 40};
    // Eight dots round a circle, fading along it.
    for (int i = 0; i < 8; ++i) {
        // Steps of 45 degrees on a radius of 50: dot 0 sits at (50, 0) and dot 2, at 90 degrees,
        // at (0, 50).
        const float a = static_cast<float>(i) * 45.0f * eng::kDegToRad;
        auto* dot = LoadingIcon->AddChild("Dot" + std::to_string(i));
        dot->sizeDelta = {22, 22};
        dot->anchoredPosition = {std::cos(a) * 50, std::sin(a) * 50};
        auto& img = dot->AddImage();
        // Alpha runs from 0.25 at dot 0 to 1 at dot 7.
        img.color = UiKit::Accent().WithAlpha(0.25f + 0.75f * static_cast<float>(i) / 7.0f);
        img.cornerRadius = 11;
        img.raycastTarget = false;
    }
    auto* caption = root->AddChild("Caption");
    caption->sizeDelta = {300, 56};
    caption->anchoredPosition = {0, -80};
    auto& t = caption->AddText();
    t.text = "Loading…";
    t.fontSize = UiKit::BodySize;
    BindText(caption, "Screens", "Loading.Text");
}

void LoadingPanel::Show(const PanelArg& arg) {
    BasePanel::Show(arg);
    Loading();
}

void LoadingPanel::Loading() {
    if (!LoadingIcon) return;
    // One full turn a second; a whole turn ends where it began, so the restart does not show.
    eng::Tweens::Rotate(LoadingIcon, LoadingIcon->rotation - 360, 1.0f)
        ->SetEase(eng::Ease::Linear)
        ->SetLoops(-1, eng::LoopType::Restart)
        ->SetUpdate(true);
}

void LoadingPanel::Hide() {
    // The tween loops without end, so it has to be stopped here.
    if (LoadingIcon) eng::Tweens::Kill(LoadingIcon, true);
    BasePanel::Hide();
}

void LoadingPanel::Register() { RegisterNotClosable(); }
