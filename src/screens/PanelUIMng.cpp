/*
 * Builds the app's screens, finds them by type and keeps the stack of open ones that the back key
 * works on. Awake() fills the table and leaves the registered screens switched off; Start() then
 * opens the home screen. Panels report themselves through PanelOpen() and PanelClose(), and the
 * top of that stack decides what back does. An empty stack means the board is in front, where back
 * opens the game menu.
 */
#include "screens/PanelUIMng.h"

#include <memory>
#include <type_traits>
#include <typeinfo>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "screens/AlertPanel.h"
#include "screens/ChallengePanel.h"
#include "screens/ConfirmPanel.h"
#include "screens/GameMenuPanel.h"
#include "screens/HomePanel.h"
#include "screens/LoadingPanel.h"
#include "screens/MorePanel.h"
#include "screens/SettingPanel.h"
#include "screens/Setting_RulePanel.h"
#include "screens/Setting_StatisticPanel.h"
#include "screens/Setting_ThemePanel.h"
#include "screens/StartPanel.h"
#include "screens/WinPanel.h"

PanelUIMng* PanelUIMng::instance = nullptr;

PanelUIMng::PanelUIMng() = default;

PanelUIMng::~PanelUIMng() {
    // Cleared just when it points here, so an older manager going away does not wipe out its
    // successor.
    if (instance == this) instance = nullptr;
}

// Creates a manager when none is set, so callers always get an object. One made this way has not
// run Awake(), so no screens have been built for it and Show() finds nothing to open.
PanelUIMng& PanelUIMng::Instance() {
    if (!instance) {
        static std::unique_ptr<PanelUIMng> standalone;
        standalone = std::make_unique<PanelUIMng>();
        instance = standalone.get();
    }
    return *instance;
}

void PanelUIMng::Awake() {
    instance = this;
    // Entries from before would point to panels that are not the ones built next.
    panels_.clear();
    BuildPanels();
    Init();
}

void PanelUIMng::BuildPanels() {
    eng::Node* root = node();
    if (!root) return;
    root->Stretch();
    // The tag is a null pointer that is never followed; it carries the panel's class to the
    // template, as a lambda's parameter types are deduced from its arguments.
    auto make = [root](const char* name, auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        auto* n = root->AddChild(name);
        n->Stretch();
        return n->template AddSceneObject<T>();
    };
    AddPanel(PanelType::HomePanel, make("HomePanel", static_cast<HomePanel*>(nullptr)));
    // The two setup screens are one class told apart by a constructor argument, which make() does
    // not pass on, so they are built by hand.
    auto* pveNode = root->AddChild("PvEstartPanel");
    pveNode->Stretch();
    AddPanel(PanelType::PvEstartPanel, pveNode->AddSceneObject<StartPanel>(true));
    auto* pvpNode = root->AddChild("PvPstartPanel");
    pvpNode->Stretch();
    AddPanel(PanelType::PvPstartPanel, pvpNode->AddSceneObject<StartPanel>(false));
    AddPanel(PanelType::ChallengePanel, make("ChallengePanel", static_cast<ChallengePanel*>(nullptr)));
    AddPanel(PanelType::GameMenuPanel, make("GameMenuPanel", static_cast<GameMenuPanel*>(nullptr)));
    AddPanel(PanelType::SettingPanel, make("SettingPanel", static_cast<SettingPanel*>(nullptr)));
    AddPanel(PanelType::StatisticPanel, make("StatisticPanel", static_cast<Setting_StatisticPanel*>(nullptr)));
    AddPanel(PanelType::ThemePanel, make("ThemePanel", static_cast<Setting_ThemePanel*>(nullptr)));
    AddPanel(PanelType::RulesPanel, make("RulesPanel", static_cast<Setting_RulePanel*>(nullptr)));
    AddPanel(PanelType::WinPanel, make("WinPanel", static_cast<WinPanel*>(nullptr)));
    AddPanel(PanelType::ConfirmPanel, make("ConfirmPanel", static_cast<ConfirmPanel*>(nullptr)));
    AddPanel(PanelType::AlertPanel, make("AlertPanel", static_cast<AlertPanel*>(nullptr)));
    AddPanel(PanelType::LoadingPanel, make("LoadingPanel", static_cast<LoadingPanel*>(nullptr)));
    // The sliding sheet exists in the scene but is not a registered screen.
    auto* more = make("MorePanel", static_cast<MorePanel*>(nullptr));
    // Switched off here, because Init() goes through the registered panels and would miss it.
    more->SetActive(false);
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

// A type without a panel is ignored. The call is virtual, so a panel's own Show() and Hide() run
// with their extra steps.
void PanelUIMng::Show(PanelType panel, std::any arg) {
    if (BasePanel* p = GetPanel(panel)) p->Show(std::move(arg));
}

void PanelUIMng::Hide(PanelType panel) {
    if (BasePanel* p = GetPanel(panel)) p->Hide();
}

BasePanel* PanelUIMng::GetPanel(PanelType panel) const {
    auto it = panelDict_.find(panel);
    return it == panelDict_.end() ? nullptr : it->second;
}

// Registers a panel under its type and switches it off. A second panel of the same type takes the
// place of the first in the table.
void PanelUIMng::AddPanel(PanelType type, BasePanel* panel) {
    if (!panel) return;
    panelDict_[type] = panel;
    panel->SetActive(false);
}

// The newest entry goes on top; canBeEscape says whether the back key may close it.
void PanelUIMng::PanelOpen(BasePanel* panel, bool canBeEscape) {
    panels_.push_back(PanelContainer{panel, canBeEscape});
}

void PanelUIMng::PanelClose(BasePanel* panel) {
    // Just the top entry can go. With home below and settings on top, closing home leaves the
    // stack as it is.
    if (panels_.empty() || !panel || !panels_.back().Panel) return;
    // Classes, not objects: either setup screen pops an entry of the other.
    const BasePanel& top = *panels_.back().Panel;
    if (typeid(*panel) == typeid(top)) panels_.pop_back();
}

void PanelUIMng::ClickBackKey() {
    if (panels_.empty()) {
        Show(PanelType::GameMenuPanel, {});
        return;
    }
    // A copy, since hiding the panel may take its entry off the stack.
    const PanelContainer top = panels_.back();
    if (top.CanbeBack) {
        // The panel decides what back means: the game menu, for one, closes its resignation
        // question before itself.
        top.Panel->Hide();
    } else if (top.Panel->Type() == PanelType::HomePanel) {
        eng::Device::Quit();
    } else {
        eng::Log::Info("can not back, Promotion Panel");
    }
}

// True when none of the six listed screens is active. Others do not count: an open alert or win
// panel alone still gives true.
bool PanelUIMng::CheckInPlayPanel() const {
    for (PanelType t : {PanelType::HomePanel, PanelType::SettingPanel, PanelType::ChallengePanel,
                        PanelType::PvPstartPanel, PanelType::PvEstartPanel, PanelType::GameMenuPanel}) {
        if (BasePanel* p = GetPanel(t); p && p->IsActive()) return false;
    }
    return true;
}

void PanelUIMng::LockScreenOrientation() {
    auto o = eng::Device::Orientation();
    // Upside-down portrait is left as it is; other orientations are turned to portrait.
    if (o != eng::ScreenOrientation::Portrait && o != eng::ScreenOrientation::PortraitUpsideDown)
        eng::Device::SetOrientation(eng::ScreenOrientation::Portrait);
    eng::Device::SetAllowedRotations(true, true, false, false);
}

float PanelUIMng::GetScreenRatio() {
    const int w = eng::Device::ScreenWidth();
    // A width of zero or less, as before a window exists, would make the division fail. The 0
    // returned sends the canvas settings down their ordinary branch.
    if (w <= 0) return 0;
    return static_cast<float>(eng::Device::ScreenHeight() / w);
}

void PanelUIMng::ChangeCanvasSettingbyScreen() {
    if (GetScreenRatio() >= 3) {
        PlayCanvasMatch = PanelCanvasMatch = 0;
        // The button is optional and is moved just in this branch.
        if (BottomBtn) BottomBtn->anchoredPosition = {0, 65};
    } else {
        PlayCanvasMatch = PanelCanvasMatch = 1;
    }
}

int PanelUIMng::GetAdsWidth() const {
    // Scales the screen width and drops the fraction: 1080 at a scale of 0.5 gives 540.
    return static_cast<int>(static_cast<float>(eng::Device::ScreenWidth()) * PanelCanvasScaleX);
}

// Lists the open panels from bottom to top. An entry without a panel gives an empty name, so
// positions still match the stack.
std::vector<std::string> PanelUIMng::StackNames() const {
    std::vector<std::string> names;
    for (const auto& c : panels_) names.emplace_back(c.Panel ? PanelTypeName(c.Panel->Type()) : "");
    return names;
}
