// The screen stack and the back-key rule, on stand-in panels.
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "engine/Device.h"

namespace {

// A closable panel and a non-closable one; two classes that share a kind
// prove that closing compares classes.
class PlainPanel : public BasePanel {
public:
    // The kind is passed in, so several instances of this one class can stand under different
    // kinds.
    explicit PlainPanel(PanelType t) : BasePanel(t, "PlainPanel") {}
    // Counts calls, including those on a panel that is already hidden, which IsActive alone could
    // not show.
    int hides = 0;
    void Hide() override {
        ++hides;
        BasePanel::Hide();
    }
};
class OtherPanel : public BasePanel {
public:
    explicit OtherPanel(PanelType t) : BasePanel(t, "OtherPanel") {}
};
class StuckPanel : public BasePanel {
public:
    explicit StuckPanel(PanelType t) : BasePanel(t, "StuckPanel") {}
    // Registers the panel as one the back key cannot close, in place of the usual registration.
    void Register() override { RegisterNotClosable(); }
};
class HomeLike : public BasePanel {
public:
    HomeLike() : BasePanel(PanelType::HomePanel, "HomeLike") {}
    void Register() override { Panels().PanelOpen(this, false); }
};

// Sets up a manager with its own small set of panels. Settings, the two start panels and the menu
// share one class on purpose; history has another, so a test can tell a comparison of classes from
// one of instances.
class PanelStackTest : public ScreensTest {
protected:
    void SetUp() override {
        // The base set-up comes first because Add hangs its nodes under the engine's root, and the
        // manager must exist before panels are added to it.
        ScreensTest::SetUp();
        manager = std::make_unique<PanelUIMng>();
        mng = manager.get();
        home = Add<HomeLike>(PanelType::HomePanel);
        settings = Add<PlainPanel>(PanelType::SettingPanel, PanelType::SettingPanel);
        pve = Add<PlainPanel>(PanelType::PvEstartPanel, PanelType::PvEstartPanel);
        pvp = Add<PlainPanel>(PanelType::PvPstartPanel, PanelType::PvPstartPanel);
        menu = Add<PlainPanel>(PanelType::GameMenuPanel, PanelType::GameMenuPanel);
        history = Add<OtherPanel>(PanelType::HistoryPanel, PanelType::HistoryPanel);
        win = Add<StuckPanel>(PanelType::WinPanel, PanelType::WinPanel);
    }
    void TearDown() override {
        // Taken down in the reverse order: the manager goes before the base fixture.
        manager.reset();
        ScreensTest::TearDown();
    }
    // Makes a node named after the kind, puts the panel on it and registers it under that kind.
    // The remaining arguments go to the panel's constructor, which is why most calls give the kind
    // twice; HomeLike sets its own and takes none. The returned pointer does not own the panel.
    template <class T, class... A>
    T* Add(PanelType type, A... args) {
        auto* n = engine->Root().AddChild(std::string(PanelTypeName(type)));
        T* p = n->AddSceneObject<T>(args...);
        manager->AddPanel(type, p);
        return p;
    }
    std::unique_ptr<PanelUIMng> manager;
    HomeLike* home;
    PlainPanel *settings, *pve, *pvp, *menu;
    OtherPanel* history;
    StuckPanel* win;
};

}  // namespace

TEST_F(PanelStackTest, BackKeyFollowsTheTopOfTheStack) {
    // Bare board: back opens the game menu, back again closes it.
    mng->ClickBackKey();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"GameMenuPanel"}));
    EXPECT_TRUE(menu->IsActive());
    mng->ClickBackKey();
    EXPECT_TRUE(Stack().empty());
    EXPECT_FALSE(menu->IsActive());

    // Settings over home: back closes settings, home stays and is not closable.
    mng->Show(PanelType::HomePanel);
    mng->Show(PanelType::SettingPanel);
    mng->ClickBackKey();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"HomePanel"}));
    EXPECT_TRUE(home->IsActive());
    EXPECT_FALSE(engine->QuitRequested());
    // With home alone on the stack, back asks to quit instead of closing it. The test runs one
    // engine step before it looks for the request.
    mng->ClickBackKey();
    engine->Step();
    EXPECT_TRUE(engine->QuitRequested());
}

TEST_F(PanelStackTest, NonClosablePanelOnlyLogs) {
    mng->Show(PanelType::WinPanel);
    EXPECT_TRUE(HasLine("info: register : StuckPanel"));
    mng->ClickBackKey();
    mng->ClickBackKey();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"WinPanel"}));
    EXPECT_TRUE(win->IsActive());
    auto lines = eng::Log::Lines();
    // One line for each of the two presses. The wording is the same for this win panel, so the
    // text does not tell which panel refused.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "info: can not back, Promotion Panel"), 2);
}

TEST_F(PanelStackTest, SamePanelTwiceNeedsTwoBacks) {
    mng->Show(PanelType::SettingPanel);
    mng->Show(PanelType::SettingPanel);
    // Showing the same instance again adds a second entry instead of being ignored.
    EXPECT_EQ(Stack().size(), 2u);
    mng->ClickBackKey();
    EXPECT_EQ(Stack().size(), 1u);
    // The first back already hides the panel, though one entry for it remains on the stack.
    EXPECT_FALSE(settings->IsActive());
    mng->ClickBackKey();  // hides the already hidden panel and pops its entry
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(settings->hides, 2);
}

TEST_F(PanelStackTest, CloseComparesClassesAndOnlyTheTop) {
    mng->Show(PanelType::PvEstartPanel);
    // Closing compares the class of the panel with that at the top. pvp was never shown, but it is
    // a PlainPanel like pve, so hiding it removes the entry of pve.
    pvp->Hide();  // the other instance of the same class pops the entry
    EXPECT_TRUE(Stack().empty());

    mng->Show(PanelType::SettingPanel);
    history->Hide();  // another class: the stack stays
    EXPECT_EQ(Stack(), (std::vector<std::string>{"SettingPanel"}));
    mng->Show(PanelType::HistoryPanel);
    // The top entry is now history, of another class, so the entry for settings remains although
    // the panel itself is hidden.
    settings->Hide();  // hidden below the top: its entry stays
    EXPECT_EQ(Stack(), (std::vector<std::string>{"SettingPanel", "HistoryPanel"}));
}

TEST_F(PanelStackTest, UnregisteredKindsDoNothing) {
    for (PanelType t : {PanelType::LosePanel, PanelType::DrawPanel, PanelType::MorePanel, PanelType::RatePanel,
                        PanelType::PrivacyPolicyPanel}) {
        // No panel was added for these kinds, so showing and hiding must pass without a crash or a
        // stack entry.
        mng->Show(t);
        mng->Hide(t);
        EXPECT_EQ(mng->GetPanel(t), nullptr);
    }
    EXPECT_TRUE(Stack().empty());
}

TEST_F(PanelStackTest, InPlayOnlyWithoutTheBlockingScreens) {
    EXPECT_TRUE(mng->CheckInPlayPanel());
    mng->Show(PanelType::HistoryPanel);
    mng->Show(PanelType::WinPanel);
    // History and win screens do not count as leaving play, even with both on the stack; settings
    // does, until it is closed.
    EXPECT_TRUE(mng->CheckInPlayPanel());
    mng->Show(PanelType::SettingPanel);
    EXPECT_FALSE(mng->CheckInPlayPanel());
    settings->Hide();
    EXPECT_TRUE(mng->CheckInPlayPanel());
}

TEST_F(PanelStackTest, PortraitLockAndScreenRatio) {
    // Starts sideways so that the lock has something to change. Afterwards both upright directions
    // are allowed and landscape is not.
    eng::Device::SetOrientation(eng::ScreenOrientation::LandscapeLeft);
    mng->LockScreenOrientation();
    EXPECT_EQ(eng::Device::Orientation(), eng::ScreenOrientation::Portrait);
    EXPECT_TRUE(eng::Device::RotationAllowed(eng::ScreenOrientation::PortraitUpsideDown));
    EXPECT_FALSE(eng::Device::RotationAllowed(eng::ScreenOrientation::LandscapeRight));

    eng::Device::SetScreenSize(1080, 2400);
    // 2400 / 1080 is about 2.22, and the expected ratio is its whole part, 2.
    EXPECT_FLOAT_EQ(PanelUIMng::GetScreenRatio(), 2.0f);
    eng::Node bar;
    mng->BottomBtn = &bar;
    bar.anchoredPosition = {0, 12};
    mng->ChangeCanvasSettingbyScreen();
    // At ratio 2 the match is 1 and the bar keeps its height of 12. A screen of 1080 by 3300,
    // ratio 3, gives match 0 and lifts the bar to 65.
    EXPECT_EQ(mng->PanelCanvasMatch, 1);
    EXPECT_EQ(bar.anchoredPosition, (eng::Vec2{0, 12}));
    eng::Device::SetScreenSize(1080, 3300);
    mng->ChangeCanvasSettingbyScreen();
    EXPECT_EQ(mng->PanelCanvasMatch, 0);
    EXPECT_EQ(bar.anchoredPosition, (eng::Vec2{0, 65}));
    // The bar is a local of this test, while the manager lives until TearDown, so the pointer is
    // cleared before the bar goes out of scope.
    mng->BottomBtn = nullptr;
}

TEST(PanelTypeNames, RoundTrip) {
    for (int v = 0; v <= 20; ++v) {
        auto name = PanelTypeName(static_cast<PanelType>(v));
        // Value 19 has no name, so there is nothing to convert back; the other values from 0 to 20
        // must survive the trip through their names.
        if (v == 19) {
            EXPECT_EQ(name, "");
            continue;
        }
        ASSERT_NE(name, "") << v;
        EXPECT_EQ(PanelTypeFromName(name), static_cast<PanelType>(v));
    }
    EXPECT_FALSE(PanelTypeFromName("Nope"));
}

TEST_F(ScreensTest, SceneManagerRegistersTheScreensAndOpensHome) {
    // Starting in landscape makes the portrait check below prove that building the screens turned
    // the device.
    eng::Device::SetOrientation(eng::ScreenOrientation::LandscapeRight);
    BuildScreens();
    EXPECT_EQ(eng::Device::Orientation(), eng::ScreenOrientation::Portrait);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"HomePanel"}));
    for (PanelType t : {PanelType::HomePanel, PanelType::ChallengePanel, PanelType::SettingPanel,
                        PanelType::PvEstartPanel, PanelType::PvPstartPanel, PanelType::WinPanel,
                        PanelType::GameMenuPanel, PanelType::LoadingPanel, PanelType::AlertPanel,
                        PanelType::StatisticPanel, PanelType::ConfirmPanel, PanelType::ThemePanel,
                        PanelType::RulesPanel}) {
        ASSERT_NE(mng->GetPanel(t), nullptr) << PanelTypeName(t);
        EXPECT_EQ(mng->GetPanel(t)->Type(), t);
        // Every listed screen is registered at once, but only home is showing; the others wait
        // inactive until they are shown.
        EXPECT_EQ(mng->GetPanel(t)->IsActive(), t == PanelType::HomePanel) << PanelTypeName(t);
    }
    EXPECT_EQ(mng->GetPanel(PanelType::MorePanel), nullptr);
    // The loading screen spins until hidden and cannot be closed with back.
    mng->Show(PanelType::LoadingPanel);
    EXPECT_TRUE(HasLine("info: register : LoadingPanel"));
    mng->ClickBackKey();
    EXPECT_EQ(Stack().back(), "LoadingPanel");
    // Back left the loading screen on top, so hiding it from code is what takes it off and brings
    // home back.
    mng->Hide(PanelType::LoadingPanel);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"HomePanel"}));
}
