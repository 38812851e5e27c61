#include "app/SplashManager.h"

#include "app/WaitExtantion.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Tween.h"

void SplashManager::Awake() {
    eng::Engine& engine = eng::Engine::Instance();
    engine.SetVSync(false);
    engine.SetTargetFrameRate(60);
}

void SplashManager::Start() {
    sceneName = "Game";
    if (Fade) eng::Tweens::Fade(Fade, 0, 3.0f);
    WaitExtantion::Wait(this, 0.1f, [this] { BeginLoad(); });
}

void SplashManager::BeginLoad() {
    asyncOperation = eng::Engine::Instance().LoadSceneAsync(sceneName);
    if (asyncOperation) asyncOperation->allowSceneActivation = false;
    auto fadeOut = [this] {
        auto then = [this] { StartTask(LoadScene()); };
        if (Fade)
            eng::Tweens::Fade(Fade, 1, 0.5f)->OnComplete(then);
        else
            then();
    };
    if (MenuLogo)
        eng::Tweens::Fill(MenuLogo, 1, 3.0f)->OnComplete(fadeOut);
    else
        fadeOut();
}

eng::Task SplashManager::LoadScene() {
    co_await eng::WaitForSeconds(0.1);
    while (asyncOperation && !asyncOperation->isDone()) {
        if (asyncOperation->progress() >= 0.9f) asyncOperation->allowSceneActivation = true;
        co_await eng::NextFrame();
    }
}

SplashManager* SplashManager::Build(eng::Node& root) {
    const eng::Color bg = eng::Color::Hex("#1F2430");
    const eng::Color accent = eng::Color::Hex("#F2B441");
    auto* page = root.AddChild("Splash");
    page->Stretch();
    page->AddImage().color = bg;

    // The logo: the knight in an amber ring and the name under it.
    auto* badge = page->AddChild("Badge");
    badge->PlaceTopLeft(232, 380, 256, 256);
    auto& b = badge->AddImage();
    b.color = accent;
    b.cornerRadius = 128;
    auto* inner = badge->AddChild("Inner");
    inner->Stretch(10, 10, 10, 10);
    auto& in = inner->AddImage();
    in.color = eng::Color::Hex("#2A3040");
    in.cornerRadius = 118;
    auto* glyph = inner->AddChild("Glyph");
    glyph->Stretch(0, 8, 0, 0);
    auto& g = glyph->AddText();
    g.text = "\xE2\x99\x9E";
    g.fontSize = 170;
    g.color = accent;

    auto* title = page->AddChild("Title");
    title->PlaceTopLeft(60, 668, 600, 80);
    auto& t = title->AddText();
    t.text = "Chess  \xE5\x9B\xBD\xE9\x99\x85\xE8\xB1\xA1\xE6\xA3\x8B";
    t.fontSize = 52;
    t.bold = true;

    // The logo bar fills while the game loads.
    auto* track = page->AddChild("Track");
    track->PlaceTopLeft(160, 800, 400, 12);
    auto& tr = track->AddImage();
    tr.color = eng::Color::Hex("#3A4256");
    tr.cornerRadius = 6;
    auto* logo = track->AddChild("MenuLogo");
    logo->Stretch();
    auto& l = logo->AddImage();
    l.color = accent;
    l.cornerRadius = 6;
    l.fillAmount = 0;
    if (auto sprite = eng::Resources::LoadSprite("Textures/Splash/Logo")) {
        // A drawn logo, when the assets have one, is revealed instead.
        badge->SetActive(false);
        auto* pic = page->AddChild("LogoPicture");
        pic->PlaceTopLeft(160, 360, 400, 400);
        pic->AddImage().sprite = sprite;
        pic->image()->preserveAspect = true;
    }

    auto* fade = page->AddChild("Fade");
    fade->Stretch();
    auto& f = fade->AddImage();
    f.color = eng::Color(0, 0, 0, 1);
    f.raycastTarget = true;

    auto* mng = page->AddSceneObject<SplashManager>();
    mng->Fade = fade;
    mng->MenuLogo = logo;
    return mng;
}
