#include "app/GameSceneSetup.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include <nlohmann/json.hpp>

#include "analysis/UciTransport.h"
#include "app/SplashManager.h"
#include "context/AppContext.h"
#include "engine/Advertising.h"
#include "engine/Application.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/FontSet.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneObject.h"
#include "game/GameScene.h"
#include "localization/CurrentLanguage.h"
#include "localization/LanguageService.h"
#include "panelcore/AdManager.h"
#include "panelcore/PanelUIMng.h"
#include "panelcore/UiKit.h"
#include "screens/HomePanel.h"
#include "screens/LanguageChoice.h"
#include "screens/Screens.h"
#include "scripting/Scripting.h"

void BuildSplashScene(eng::Engine& engine, eng::Node& root) { SplashManager::Build(engine, root); }

namespace {
// Tells the player once, over the home screen of the first game scene, that
// the saved data could not be read and where it was kept (the screen manager
// opens the home screen on its first frame, before this one's).
class StoreNotice : public eng::SceneObject {
public:
    StoreNotice(AppContext& context, PanelUIMng& panels) : context_(&context), panels_(&panels) {}
    void Start() override {
        static bool told = false;
        const std::string aside = context_->Store().SetAside();
        if (told || aside.empty()) return;
        told = true;
        panels_->Show(
            PanelType::AlertPanel,
            context_->Language().GetFromFile(
                "Screens", "Home.StoreSetAside",
                "Your saved games and statistics could not be read, so the game starts afresh. The old file is "
                "kept as {0}.",
                {aside}));
    }

private:
    AppContext* context_;
    PanelUIMng* panels_;
};
}  // namespace

void BuildGameScene(AppContext& context, eng::Engine& engine, eng::Node& root) {
    // Traditional texts are drawn in traditional letter forms.
    engine.Fonts().SetChineseForm(CurrentLanguage::Language() == "Traditional" ? eng::ChineseForm::Traditional
                                                                                : eng::ChineseForm::Simplified);
    // Bottom: the game page; above it the screens.
    auto* boardCanvas = root.AddChild("BoardCanvas");
    boardCanvas->Stretch();
    auto* panelCanvas = root.AddChild("PanelCanvas");
    panelCanvas->Stretch();
    auto* panels = panelCanvas->AddSceneObject<PanelUIMng>();
    AddGameScene(boardCanvas, panelCanvas, BuildScreens);
    // The board view's canvas stays hidden until a home-screen button needs
    // the board (its scene objects keep running).
    auto& group = boardCanvas->AddCanvasGroup();
    group.alpha = 0;
    group.blocksRaycasts = false;
    if (auto* home = panels->GetPanelAs<HomePanel>(PanelType::HomePanel)) home->MainBoardCanvas = boardCanvas;

    root.AddChild("StoreNotice")->AddSceneObject<StoreNotice>(context, *panels);

    auto* ads = root.AddChild("AdManager");
    auto* ad = ads->AddSceneObject<AdManager>();
    ad->MinimumToShowInt = 30;
    ad->MaxmumToShowInt = 60;
}

namespace {
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A language given with --lang is one the game has texts for: a name in
// other letter case is taken as that language; an unknown name gives a
// warning naming the languages and the one the game falls back on.
void CheckLanguageOverride(const LanguageService& language) {
    const std::string asked = eng::Device::LanguageOverride();
    if (asked.empty()) return;
    const std::vector<std::string> names = language.LanguageNames;
    if (std::find(names.begin(), names.end(), asked) != names.end()) return;
    for (const std::string& name : names) {
        if (Lower(name) != Lower(asked)) continue;
        eng::Device::SetLanguageOverride(name);
        CurrentLanguage::Reset();
        CurrentLanguage::SetDeviceLanguageProvider([] { return eng::Device::SystemLanguage(); });
        LanguageService::Refresh();
        return;
    }
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    eng::Log::Warning("--lang " + asked + ": no such language (the game has " + list + "); it uses " +
                      language.Language().Name);
}
}  // namespace

void SetupApplication(eng::Engine& engine) {
    CurrentLanguage::SetDeviceLanguageProvider([] { return eng::Device::SystemLanguage(); });
    analysis::SetEnginePath(eng::Device::AnalysisEngine());
    // The one context of the run, on the store the runner opened; it lives as
    // long as the engine, past the scene objects that use it.
    // The language chosen in Settings, unless --lang names one for this run.
    const std::shared_ptr<eng::KeyValueStore> store = eng::KeyValueStore::Shared();
    LanguageChoice::ApplyAtStart(*store);
    const auto context = std::make_shared<AppContext>(store);
    engine.KeepUntilEnd(context);
    CheckLanguageOverride(context->Language());
    RegisterGameScripting(*context);
    RegisterScreenScripting(*context);
    // Beside the page (a wide window) and above or below it the window
    // shows the pages' own slate, deepening downwards as theirs does.
    engine.clearColor = UiKit::BackgroundDeep();
    engine.clearColorTop = UiKit::Background();
    engine.RegisterScene("Splash", BuildSplashScene);
    engine.RegisterScene("Game", [&game = *context](eng::Engine& e, eng::Node& root) { BuildGameScene(game, e, root); });
    engine.LoadScene("Splash");
}
