/*
 * Plays the splash as a chain of timed steps while the next scene loads behind it. Start fades the
 * black cover away and soon calls BeginLoad, which starts the load and fills the logo; the end of
 * each tween triggers the next step, until LoadScene lets the new scene activate. A missing node
 * skips its step instead of breaking the chain.
 */
#include "app/SplashManager.h"

#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Tween.h"
#include "panelcore/WaitExtantion.h"

void SplashManager::Awake() {
    engine_->SetVSync(false);
    engine_->SetTargetFrameRate(60);
}

void SplashManager::Start() {
    sceneName = "Game";
    if (Fade) eng::Tweens::Fade(Fade, 0, 3.0f);
    WaitExtantion::Wait(this, 0.1f, [this] { BeginLoad(); });
}

void SplashManager::BeginLoad() {
    asyncOperation = engine_->LoadSceneAsync(sceneName);
    // Held back so that a fast load cannot cut the animation short; LoadScene lifts this. With
    // both nodes present that takes at least 3.0 + 0.5 + 0.1 = 3.6 s from here.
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
    // Checked once a frame: activation is allowed when progress reaches 0.9, and the task ends
    // when the load is done. Without an operation the loop is skipped.
    while (asyncOperation && !asyncOperation->isDone()) {
        if (asyncOperation->progress() >= 0.9f) asyncOperation->allowSceneActivation = true;
        co_await eng::NextFrame();
    }
}

SplashManager* SplashManager::Build(eng::Engine& engine, eng::Node& root) {
    const eng::Color accent = eng::Color::Hex("#F2B441");
    auto* page = root.AddChild("Splash");
    page->Stretch();
    auto& bg = page->AddImage();
    bg.color = eng::Color::Hex("#1F2430");
    if (auto sprite = eng::Resources::LoadSprite("Textures/Splash/SplashBackground")) {
        bg.sprite = sprite;
        bg.color = eng::Color::White();
    }

    // The logo is revealed from left to right while the game loads.
    auto* logo = page->AddChild("MenuLogo");
    logo->PlaceTopLeft(90, 420, 540, 300);
    auto& l = logo->AddImage();
    l.sprite = eng::Resources::LoadSprite("Textures/Splash/Logo");
    l.preserveAspect = true;
    // Starts empty for BeginLoad to fill; the bar used without a picture is this same image, so
    // the same tween drives it.
    l.fillAmount = 0;
    if (!l.sprite) {
        // Without the picture the logo is an amber bar that fills.
        logo->PlaceTopLeft(160, 640, 400, 12);
        l.color = accent;
        l.cornerRadius = 6;
    }

    auto* fade = page->AddChild("Fade");
    fade->Stretch();
    auto& f = fade->AddImage();
    f.color = eng::Color(0, 0, 0, 1);
    f.raycastTarget = true;

    auto* mng = page->AddSceneObject<SplashManager>(engine);
    mng->Fade = fade;
    mng->MenuLogo = logo;
    return mng;
}
