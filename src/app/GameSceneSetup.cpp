#include "app/GameSceneSetup.h"

#include <nlohmann/json.hpp>

#include "app/SplashManager.h"
#include "engine/Advertising.h"
#include "engine/Application.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/FontSet.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "game/GameScene.h"
#include "localization/CurrentLanguage.h"
#include "panelcore/AdManager.h"
#include "panelcore/PanelUIMng.h"
#include "screens/HomePanel.h"
#include "screens/Screens.h"
#include "scripting/Scripting.h"

void BuildSplashScene(eng::Engine&, eng::Node& root) { SplashManager::Build(root); }

void BuildGameScene(eng::Engine&, eng::Node& root) {
    // Traditional texts are drawn in traditional letter forms.
    eng::FontSet::Instance().SetChineseForm(CurrentLanguage::Language() == "Traditional"
                                                ? eng::ChineseForm::Traditional
                                                : eng::ChineseForm::Simplified);
    // Bottom: the game page; above it the screens.
    auto* boardCanvas = root.AddChild("BoardCanvas");
    boardCanvas->Stretch();
    auto* panelCanvas = root.AddChild("PanelCanvas");
    panelCanvas->Stretch();
    InstallScreens();
    auto* panels = panelCanvas->AddSceneObject<PanelUIMng>();
    AddGameScene(boardCanvas, panelCanvas);
    // The board view's canvas stays hidden until a home-screen button needs
    // the board (its scene objects keep running).
    auto& group = boardCanvas->AddCanvasGroup();
    group.alpha = 0;
    group.blocksRaycasts = false;
    if (auto* home = panels->GetPanelAs<HomePanel>(PanelType::HomePanel)) home->MainBoardCanvas = boardCanvas;

    auto* ads = root.AddChild("AdManager");
    auto* ad = ads->AddSceneObject<AdManager>();
    ad->MinimumToShowInt = 30;
    ad->MaxmumToShowInt = 60;
}

void SetupApplication(eng::Engine& engine) {
    CurrentLanguage::SetDeviceLanguageProvider([] { return eng::Device::SystemLanguage(); });
    RegisterGameScripting();
    RegisterScreenScripting();
    engine.RegisterScene("Splash", BuildSplashScene);
    engine.RegisterScene("Game", BuildGameScene);
    engine.LoadScene("Splash");
}
