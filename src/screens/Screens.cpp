#include "screens/Screens.h"

#include <type_traits>

#include "engine/Node.h"
#include "panelcore/PanelUIMng.h"
#include "screens/AlertPanel.h"
#include "screens/ChallengePanel.h"
#include "screens/ConfirmPanel.h"
#include "screens/GameMenuPanel.h"
#include "screens/HomePanel.h"
#include "screens/LicencePanel.h"
#include "screens/PlayFromHerePanel.h"
#include "screens/LoadingPanel.h"
#include "screens/MorePanel.h"
#include "screens/MyGamesPanel.h"
#include "screens/SettingPanel.h"
#include "screens/Setting_RulePanel.h"
#include "screens/Setting_StatisticPanel.h"
#include "screens/Setting_ThemePanel.h"
#include "screens/StartPanel.h"
#include "screens/TrainerPanel.h"
#include "screens/WinPanel.h"

void BuildScreens(PanelUIMng& mng, eng::Node& parent) {
    eng::Node* root = &parent;
    auto make = [root](const char* name, auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        auto* n = root->AddChild(name);
        n->Stretch();
        return n->template AddSceneObject<T>();
    };
    mng.AddPanel(PanelType::HomePanel, make("HomePanel", static_cast<HomePanel*>(nullptr)));
    auto* pveNode = root->AddChild("PvEstartPanel");
    pveNode->Stretch();
    mng.AddPanel(PanelType::PvEstartPanel, pveNode->AddSceneObject<StartPanel>(true));
    auto* pvpNode = root->AddChild("PvPstartPanel");
    pvpNode->Stretch();
    mng.AddPanel(PanelType::PvPstartPanel, pvpNode->AddSceneObject<StartPanel>(false));
    mng.AddPanel(PanelType::ChallengePanel, make("ChallengePanel", static_cast<ChallengePanel*>(nullptr)));
    mng.AddPanel(PanelType::TrainerPanel, make("TrainerPanel", static_cast<TrainerPanel*>(nullptr)));
    mng.AddPanel(PanelType::GameMenuPanel, make("GameMenuPanel", static_cast<GameMenuPanel*>(nullptr)));
    mng.AddPanel(PanelType::SettingPanel, make("SettingPanel", static_cast<SettingPanel*>(nullptr)));
    mng.AddPanel(PanelType::StatisticPanel, make("StatisticPanel", static_cast<Setting_StatisticPanel*>(nullptr)));
    mng.AddPanel(PanelType::ThemePanel, make("ThemePanel", static_cast<Setting_ThemePanel*>(nullptr)));
    mng.AddPanel(PanelType::RulesPanel, make("RulesPanel", static_cast<Setting_RulePanel*>(nullptr)));
    mng.AddPanel(PanelType::PlayFromHerePanel, make("PlayFromHerePanel", static_cast<PlayFromHerePanel*>(nullptr)));
    mng.AddPanel(PanelType::LicencePanel, make("LicencePanel", static_cast<LicencePanel*>(nullptr)));
    mng.AddPanel(PanelType::WinPanel, make("WinPanel", static_cast<WinPanel*>(nullptr)));
    mng.AddPanel(PanelType::ConfirmPanel, make("ConfirmPanel", static_cast<ConfirmPanel*>(nullptr)));
    mng.AddPanel(PanelType::AlertPanel, make("AlertPanel", static_cast<AlertPanel*>(nullptr)));
    mng.AddPanel(PanelType::MyGamesPanel, make("MyGamesPanel", static_cast<MyGamesPanel*>(nullptr)));
    mng.AddPanel(PanelType::SharePanel, make("SharePanel", static_cast<SharePanel*>(nullptr)));
    mng.AddPanel(PanelType::LoadingPanel, make("LoadingPanel", static_cast<LoadingPanel*>(nullptr)));
    // The sliding sheet exists in the scene but is not a registered screen.
    auto* more = make("MorePanel", static_cast<MorePanel*>(nullptr));
    more->SetActive(false);
}

void InstallScreens() { PanelUIMng::ScreenSet() = BuildScreens; }
