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
#include "localization/CurrentLanguage.h"
#include "panelcore/AdManager.h"
#include "panelcore/PanelUIMng.h"
#include "screens/HomePanel.h"
#include "screens/Screens.h"
#include "screens/WinPanel.h"

#if __has_include("game/GameScene.h")
#include "game/GameScene.h"
#define CHESS_HAS_GAME_SCENE 1
#endif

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
#ifdef CHESS_HAS_GAME_SCENE
    AddGameScene(boardCanvas, panelCanvas);
#endif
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
#ifdef CHESS_HAS_GAME_SCENE
    RegisterGameScripting();
#endif
    eng::ScriptRunner::AddDumpProvider([](nlohmann::ordered_json& j) {
        eng::Engine* e = eng::Engine::Current();
        j["scene"] = e ? e->CurrentSceneName() : "";
        nlohmann::ordered_json stack = nlohmann::ordered_json::array();
        if (PanelUIMng::instance)
            for (const auto& name : PanelUIMng::instance->StackNames()) stack.push_back(name);
        j["panels"] = stack;
        WinPanel* win = PanelUIMng::instance ? PanelUIMng::instance->GetPanelAs<WinPanel>(PanelType::WinPanel) : nullptr;
        if (win && win->IsActive())
            j["result"] = {{"icon", win->IconIndex()}, {"title", win->Title()}, {"detail", win->Detail()}};
        else
            j["result"] = nullptr;
        // The advertising pacer: whether an interstitial may show, the pause
        // drawn last, and how many the stand-in service has shown.
        auto* shown = dynamic_cast<eng::LoggingAdvertising*>(&eng::Advertising::Instance());
        j["ads"] = {{"canShow", AdManager::instance ? AdManager::instance->CanShow : false},
                    {"runDumbTime", AdManager::instance ? AdManager::instance->runDumbTime : 0},
                    {"interstitials", shown ? shown->InterstitialCount() : 0}};
        // The last dropped request as the log tells it ("IntIsNotReady45").
        std::string notReady;
        for (const auto& line : eng::Log::Lines())
            if (line.rfind("info: IntIsNotReady", 0) == 0) notReady = line.substr(6);
        j["ads"]["notReady"] = notReady;
    });
    // A copied line: the clipboard holds the rest of the line and a line break.
    eng::ScriptRunner::AddCommand("clipboardline", [](eng::Engine&, const eng::ScriptRunner::Args& a, std::string&) {
        eng::Device::SetClipboard(a.rest + "\n");
        return true;
    });
    engine.RegisterScene("Splash", BuildSplashScene);
    engine.RegisterScene("Game", BuildGameScene);
    engine.LoadScene("Splash");
}
