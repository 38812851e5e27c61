/*
 * Creates the screens under one parent node and registers them with the panel manager. The helper
 * make adds a stretched child and puts the screen object on it, and add passes that object to mng
 * under its kind. The game reference is handed to the constructors, and PlayFromHerePanel and
 * SettingPanel keep it, so the game page has to outlive them.
 */
#include "screens/Screens.h"

#include <type_traits>

#include "engine/Node.h"
#include "game/GameScene.h"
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

void BuildScreens(PanelUIMng& mng, eng::Node& parent, const GamePageServices& page) {
    GameActions& game = page.game;
    eng::Node* root = &parent;
    // The tag is a null pointer that is never dereferenced. Only its type counts: it tells the
    // lambda which class to create, as a lambda here is given no explicit template argument.
    auto make = [root](const char* name, auto* tag, auto&&... args) {
        using T = std::remove_pointer_t<decltype(tag)>;
        auto* n = root->AddChild(name);
        n->Stretch();
        return n->template AddSceneObject<T>(args...);
    };
    // Registration needs the finished object, so make runs first, as an argument of AddPanel.
    auto add = [&](PanelType type, const char* name, auto* tag, auto&&... args) {
        mng.AddPanel(type, make(name, tag, args...));
    };
    add(PanelType::HomePanel, "HomePanel", static_cast<HomePanel*>(nullptr), game);
    // One class serves two kinds. Each gets its own node and object, told apart by the last
    // argument.
    add(PanelType::PvEstartPanel, "PvEstartPanel", static_cast<StartPanel*>(nullptr), game, true);
    add(PanelType::PvPstartPanel, "PvPstartPanel", static_cast<StartPanel*>(nullptr), game, false);
    add(PanelType::ChallengePanel, "ChallengePanel", static_cast<ChallengePanel*>(nullptr), game);
    add(PanelType::TrainerPanel, "TrainerPanel", static_cast<TrainerPanel*>(nullptr), page.audio);
    add(PanelType::GameMenuPanel, "GameMenuPanel", static_cast<GameMenuPanel*>(nullptr), game, page.analysis);
    add(PanelType::SettingPanel, "SettingPanel", static_cast<SettingPanel*>(nullptr), game);
    // The node is named after the kind, while the class has a different name.
    add(PanelType::StatisticPanel, "StatisticPanel", static_cast<Setting_StatisticPanel*>(nullptr));
    add(PanelType::ThemePanel, "ThemePanel", static_cast<Setting_ThemePanel*>(nullptr), game);
    add(PanelType::RulesPanel, "RulesPanel", static_cast<Setting_RulePanel*>(nullptr));
    add(PanelType::PlayFromHerePanel, "PlayFromHerePanel", static_cast<PlayFromHerePanel*>(nullptr), game);
    add(PanelType::LicencePanel, "LicencePanel", static_cast<LicencePanel*>(nullptr));
    add(PanelType::WinPanel, "WinPanel", static_cast<WinPanel*>(nullptr), game, page.analysis, page.audio);
    add(PanelType::ConfirmPanel, "ConfirmPanel", static_cast<ConfirmPanel*>(nullptr), game);
    add(PanelType::AlertPanel, "AlertPanel", static_cast<AlertPanel*>(nullptr));
    add(PanelType::MyGamesPanel, "MyGamesPanel", static_cast<MyGamesPanel*>(nullptr), game);
    add(PanelType::SharePanel, "SharePanel", static_cast<SharePanel*>(nullptr));
    add(PanelType::LoadingPanel, "LoadingPanel", static_cast<LoadingPanel*>(nullptr));
    // The sliding sheet exists in the scene but is not a registered screen.
    auto* more = make("MorePanel", static_cast<MorePanel*>(nullptr));
    // Without an entry in mng this sheet has to be given the manager directly.
    more->SetPanels(&mng);
    // Its first state is set here by hand, so the sheet starts hidden.
    more->SetActive(false);
}
