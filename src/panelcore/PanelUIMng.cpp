/*
 * Keeps the table of screens by kind and the stack that decides what the back key does. AddPanel
 * fills the table, Show and Hide look a panel up there and call it, and PanelOpen and PanelClose
 * keep the stack in step. Awake must run before Instance is used; it empties the stack, sizes the
 * root and switches the registered panels off, and Start then opens the home screen. Update checks
 * the back key and passes a press to ClickBackKey.
 */
#include "panelcore/PanelUIMng.h"

#include <memory>
#include <typeinfo>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Invariant.h"
#include "engine/Log.h"
#include "engine/Node.h"

PanelUIMng* PanelUIMng::instance = nullptr;

PanelUIMng::PanelUIMng() = default;

PanelUIMng::~PanelUIMng() {
    // Another manager's Awake may already have replaced the pointer; that newer one must stay
    // installed.
    if (instance == this) instance = nullptr;
}

PanelUIMng& PanelUIMng::Instance() {
    if (!instance) eng::NoneInstalled("PanelUIMng");
    return *instance;
}

void PanelUIMng::Awake() {
    instance = this;
    panels_.clear();
    SizeRoot();
    Init();
}

void PanelUIMng::SizeRoot() {
    eng::Node* root = node();
    if (!root) return;
    // The screens keep their 720 x 1280 layout in the middle of a canvas that
    // a tall phone makes taller (their backdrops reach over the bands beside).
    root->SetAnchor({0.5f, 0.5f});
    root->anchoredPosition = {0, 0};
    root->sizeDelta = {eng::Engine::kCanvasWidth, eng::Engine::kCanvasHeight};
}

void PanelUIMng::Init() {
    for (auto& [type, panel] : panelDict_) panel->SetActive(false);
    LockScreenOrientation();
    ChangeCanvasSettingbyScreen();
}

void PanelUIMng::Start() { Show(PanelType::HomePanel, {}); }

void PanelUIMng::Update() {
    if (eng::Engine::Instance().BackKeyDown()) ClickBackKey();
}

void PanelUIMng::Show(PanelType panel, const PanelArg& arg) {
    if (BasePanel* p = GetPanel(panel)) p->Show(arg);
}

void PanelUIMng::Hide(PanelType panel) {
    if (BasePanel* p = GetPanel(panel)) p->Hide();
}

BasePanel* PanelUIMng::GetPanel(PanelType panel) const {
    auto it = panelDict_.find(panel);
    return it == panelDict_.end() ? nullptr : it->second;
}

void PanelUIMng::AddPanel(PanelType type, BasePanel* panel) {
    if (!panel) return;
    // Registering a kind again replaces its earlier panel. The table holds plain pointers and
    // deletes nothing, so a panel must outlive its entry.
    panelDict_[type] = panel;
    panel->SetPanels(this);
    panel->SetActive(false);
}

void PanelUIMng::PanelOpen(BasePanel* panel, bool canBeEscape) {
    panels_.push_back(PanelContainer{panel, canBeEscape});
}

void PanelUIMng::PanelClose(BasePanel* panel) {
    if (panels_.empty() || !panel || !panels_.back().Panel) return;
    // Classes, not objects: either setup screen pops an entry of the other.
    const BasePanel& top = *panels_.back().Panel;
    // Only the top entry is compared, so closing a panel that lies lower leaves the stack as it
    // is.
    if (typeid(*panel) == typeid(top)) panels_.pop_back();
}

void PanelUIMng::ClickBackKey() {
    if (panels_.empty()) {
        Show(PanelType::GameMenuPanel, {});
        return;
    }
    // A copy, since the calls below may push or pop entries and a reference into the vector would
    // then dangle.
    const PanelContainer top = panels_.back();
    // A true result uses up the key press, so the panel itself is not hidden by it.
    if (top.Panel->CloseQuestion()) return;
    if (top.CanbeBack) {
        top.Panel->Hide();
    } else if (top.Panel->Type() == PanelType::HomePanel) {
        eng::Device::Quit();
    } else {
        eng::Log::Info("can not back, Promotion Panel");
    }
}

bool PanelUIMng::CheckInPlayPanel() const {
    for (PanelType t : {PanelType::HomePanel, PanelType::SettingPanel, PanelType::ChallengePanel,
                        PanelType::PvPstartPanel, PanelType::PvEstartPanel, PanelType::GameMenuPanel}) {
        // A kind that is not registered counts as switched off.
        if (BasePanel* p = GetPanel(t); p && p->IsActive()) return false;
    }
    return true;
}

void PanelUIMng::LockScreenOrientation() {
    auto o = eng::Device::Orientation();
    // Portrait held upside down is left alone; other orientations are turned to Portrait.
    if (o != eng::ScreenOrientation::Portrait && o != eng::ScreenOrientation::PortraitUpsideDown)
        eng::Device::SetOrientation(eng::ScreenOrientation::Portrait);
    eng::Device::SetAllowedRotations(true, true, false, false);
}

float PanelUIMng::GetScreenRatio() {
    const int w = eng::Device::ScreenWidth();
    if (w <= 0) return 0;
    return static_cast<float>(eng::Device::ScreenHeight() / w);
}

void PanelUIMng::ChangeCanvasSettingbyScreen() {
    // The ratio is already cut to a whole number: 1080 x 2400 gives 2 and matches height, 1080 x
    // 3240 gives 3 and matches width. A width of zero gives 0 and also matches height.
    if (GetScreenRatio() >= 3) {
        PlayCanvasMatch = PanelCanvasMatch = 0;
        if (BottomBtn) BottomBtn->anchoredPosition = {0, 65};
    } else {
        PlayCanvasMatch = PanelCanvasMatch = 1;
    }
}

int PanelUIMng::GetAdsWidth() const {
    // The product is cut, not rounded: a width of 1081 at scale 0.5 gives 540.
    return static_cast<int>(static_cast<float>(eng::Device::ScreenWidth()) * PanelCanvasScaleX);
}

std::vector<std::string> PanelUIMng::StackNames() const {
    std::vector<std::string> names;
    // A null panel still adds an empty name, so indexes match those of Panels().
    for (const auto& c : panels_) names.emplace_back(c.Panel ? PanelTypeName(c.Panel->Type()) : "");
    return names;
}
