// The splash's held-back scene load and the advertising pacer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/SplashManager.h"
#include "engine/Advertising.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/TextResources.h"
#include "engine/Time.h"
#include "panelcore/AdManager.h"
#include "panelcore/WaitExtantion.h"

namespace {

// Moves engine time on by hand and checks what timed code has done by then. Each test starts with
// a reset clock, a cleared log and a fresh engine. Results are read from the interstitial count of
// the logging advertising, from the numbers that refused calls leave in the log, and from the
// engine's current scene. The pacer tests get their manager from MakeAds, which also runs its
// first frame.
class StartupTest : public testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        eng::Log::Clear();
        eng::Time::Reset();
        eng::TextResources::SetRoot(CHESS_ASSETS_DIR);
        ads = std::make_shared<eng::LoggingAdvertising>();
        eng::Advertising::SetInstance(ads);
        engine = std::make_unique<eng::Engine>();
    }
    void TearDown() override {
        // The engine goes first, so that its scene objects are gone before the advertising
        // instance is taken away.
        engine.reset();
        eng::Advertising::SetInstance(nullptr);
    }
    AdManager* MakeAds() {
        auto* ad = engine->Root().AddChild("AdManager")->AddSceneObject<AdManager>();
        // A fixed seed makes the drawn pauses repeat from run to run.
        ad->Seed(7);
        engine->Step();  // first frame: interstitials allowed
        return ad;
    }
    std::shared_ptr<eng::LoggingAdvertising> ads;
    std::unique_ptr<eng::Engine> engine;
};

// The number of the last "IntIsNotReady<n>" line, -1 when there is none.
int LastNotReady() {
    const std::string prefix = "info: IntIsNotReady";
    int value = -1;
    for (const auto& line : eng::Log::Lines()) {
        // rfind from position 0 matches only at the start of the line. "info: IntIsNotReady42"
        // gives 42; a line with anything but digits after the prefix is passed over, so stoi gets
        // digits alone.
        if (line.rfind(prefix, 0) != 0) continue;
        const std::string digits = line.substr(prefix.size());
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) value = std::stoi(digits);
    }
    return value;
}

}  // namespace

TEST_F(StartupTest, SecondInterstitialInsideThePauseIsDropped) {
    AdManager* ad = MakeAds();
    EXPECT_EQ(AdManager::instance, ad);
    EXPECT_TRUE(ad->CanShow);
    ad->ShowInt();
    EXPECT_EQ(ads->InterstitialCount(), 1);
    const int pause = ad->runDumbTime;
    EXPECT_GE(pause, 30);
    EXPECT_LE(pause, 59);
    engine->AdvanceSeconds(1.0);
    ad->ShowInt();
    EXPECT_EQ(ads->InterstitialCount(), 1);
    const int logged = LastNotReady();
    EXPECT_GE(logged, 30);
    EXPECT_LE(logged, 59);
    // A refused call draws a new pause and logs that one, so the number is compared with
    // runDumbTime as it stands now, not with the earlier pause.
    EXPECT_EQ(logged, ad->runDumbTime);
}

TEST_F(StartupTest, PauseRunsInRealTimeAndEnds) {
    AdManager* ad = MakeAds();
    ad->MinimumToShowInt = 30;
    ad->MaxmumToShowInt = 31;  // a pause of exactly 30 s
    ad->ShowInt();
    eng::Time::timeScale = 0;  // game time stands still; the pause does not
    engine->AdvanceSeconds(29.5);
    EXPECT_FALSE(ad->CanShow);
    engine->AdvanceSeconds(1.0);
    EXPECT_TRUE(ad->CanShow);
    ad->ShowInt();
    EXPECT_EQ(ads->InterstitialCount(), 2);
    eng::Time::timeScale = 1;
}

TEST_F(StartupTest, DrawsCoverTheWholeRange) {
    AdManager* ad = MakeAds();
    // With CanShow false each call is refused but still draws, so 400 calls give 400 draws and no
    // interstitial. The upper bound is exclusive: 59 has to come up, 60 must not.
    ad->CanShow = false;
    bool low = false, high = false;
    for (int i = 0; i < 400; ++i) {
        ad->ShowInt();
        ASSERT_GE(ad->runDumbTime, 30);
        ASSERT_LT(ad->runDumbTime, 60);
        low = low || ad->runDumbTime == 30;
        high = high || ad->runDumbTime == 59;
    }
    EXPECT_TRUE(low && high);
    EXPECT_EQ(ads->InterstitialCount(), 0);
}

TEST_F(StartupTest, WaitRunsOnceAndDiesWithItsOwner) {
    auto* owner = engine->Root().AddChild("Owner")->AddSceneObject<AdManager>();
    int calls = 0;
    WaitExtantion::Wait(owner, 0.5f, [&] { ++calls; });
    engine->AdvanceSeconds(0.45);
    EXPECT_EQ(calls, 0);
    // 0.45 + 0.1 = 0.55 s, just past the 0.5 s wait.
    engine->AdvanceSeconds(0.1);
    EXPECT_EQ(calls, 1);
    engine->AdvanceSeconds(1.0);
    EXPECT_EQ(calls, 1);

    WaitExtantion::Wait(owner, 0.5f, [&] { ++calls; });
    // The owner goes while the second wait is still pending, so calls has to stay at 1.
    eng::Node::Destroy(owner->node());
    engine->AdvanceSeconds(1.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(StartupTest, GameSceneWaitsForTheLogoAndTheFade) {
    bool built = false;
    engine->RegisterScene("Game", [&](eng::Engine&, eng::Node& root) {
        built = true;
        root.AddChild("GameMarker");
    });
    engine->RegisterScene("Splash", [](eng::Engine& e, eng::Node& root) { SplashManager::Build(e, root); });
    engine->LoadScene("Splash");
    engine->Step();
    engine->AdvanceSeconds(3.55);
    EXPECT_EQ(engine->CurrentSceneName(), "Splash");
    EXPECT_EQ(engine->Root().FindDeep("GameMarker"), nullptr);
    // The change of scene has to fall between 3.55 s and 3.85 s after the first step.
    engine->AdvanceSeconds(0.3);
    EXPECT_TRUE(built);
    EXPECT_EQ(engine->CurrentSceneName(), "Game");
    EXPECT_NE(engine->Root().FindDeep("GameMarker"), nullptr);
}
