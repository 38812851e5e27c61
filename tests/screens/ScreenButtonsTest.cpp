// What the screens' buttons ask of the game page, and where they lead: the
// screens are built over a stand-in game page that writes down each request.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/Resources.h"

namespace {

struct ButtonCase {
    const char* name;
    std::function<void(GameData&, FakeGame&)> setUp;
    PanelType opened;                   // the screen shown before the presses
    std::vector<std::string> presses;   // button nodes, in order
    std::vector<std::string> asked;     // what the game page is asked, in order
    std::vector<std::string> stack;     // the screen stack afterwards, bottom first
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class ScreenButtons : public ScreensTest, public testing::WithParamInterface<ButtonCase> {};

void LevelTwoBlackWithClock(GameData& d, FakeGame&) {
    d.IsChallenge = false;
    d.IsOnePlayer = true;
    d.SetDifficulty(2);
    d.SetPlayerColor(false);
    d.SetTimerSetting(3);
    d.SetAddTimeSetting(2);
}

}  // namespace

TEST_P(ScreenButtons, AskTheGamePageAndLead) {
    const ButtonCase& c = GetParam();
    if (c.setUp) c.setUp(context->Data(), *game);
    BuildScreens();
    mng->Hide(PanelType::HomePanel);
    if (c.opened == PanelType::WinPanel)
        mng->Show(c.opened, GameEndInfo::Win);
    else
        mng->Show(c.opened);
    engine->Step();
    for (const std::string& press : c.presses) ASSERT_TRUE(Press(press)) << press;
    EXPECT_EQ(game->asked, c.asked);
    EXPECT_EQ(Stack(), c.stack);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScreenButtons,
    testing::Values(
        // Every way out of the game menu saves the game first.
        ButtonCase{"MenuToOnePlayerSetup", nullptr, PanelType::GameMenuPanel, {"GameMenuPanel/Click1playerGame"},
                   {"StartDataSave"}, {"PvEstartPanel"}},
        ButtonCase{"MenuToHome", nullptr, PanelType::GameMenuPanel, {"GameMenuPanel/ClickBacktoHomePanel"},
                   {"StartDataSave"}, {"HomePanel"}},
        ButtonCase{"MenuToMyGames", nullptr, PanelType::GameMenuPanel, {"GameMenuPanel/ClickMyGames"},
                   {"StartDataSave"}, {"MyGamesPanel"}},
        ButtonCase{"MenuResignAfterTheQuestion", [](GameData&, FakeGame& g) { g.inGame = true; },
                   PanelType::GameMenuPanel, {"GameMenuPanel/ClickResign", "GameMenuPanel/ClickResignConfirm"},
                   {"Resign"}, {}},
        ButtonCase{"MenuResignCancelled", [](GameData&, FakeGame& g) { g.inGame = true; }, PanelType::GameMenuPanel,
                   {"GameMenuPanel/ClickResign", "GameMenuPanel/ClickResignCancel"}, {}, {"GameMenuPanel"}},
        // The result screen starts the next game with the settings of the one that ended.
        ButtonCase{"ResultNewGame", LevelTwoBlackWithClock, PanelType::WinPanel, {"WinPanel/ClickNewGame"},
                   {"StartNewGame(2,black,3,2,one player)"}, {}},
        ButtonCase{"ResultRematchSwapsColours", LevelTwoBlackWithClock, PanelType::WinPanel,
                   {"WinPanel/ClickRematch"}, {"StartNewGame(2,white,3,2,one player)"}, {}},
        ButtonCase{"ResultReview", LevelTwoBlackWithClock, PanelType::WinPanel, {"WinPanel/ClickReview"},
                   {"StartReview"}, {}},
        // The setup screens store the choices, then start.
        ButtonCase{"SetupStartsAtTheChosenLevel", nullptr, PanelType::PvEstartPanel,
                   {"PvEstartPanel/SetDifficult(5)", "PvEstartPanel/ClickPvEStart"},
                   {"SaveSettings", "StartNewGame(5,white,1,1,one player)"}, {}},
        // Settings reach the board and the store at once.
        ButtonCase{"ThemeRedrawsTheBoardAndIsSaved", nullptr, PanelType::ThemePanel, {"ThemePanel/ClickThemeBtn(2)"},
                   {"ChangeTheme", "SaveSettings"}, {"ThemePanel"}},
        ButtonCase{"StatisticsResetIsSaved", nullptr, PanelType::ConfirmPanel, {"ConfirmPanel/ClickReset"},
                   {"SaveSettings"}, {}},
        ButtonCase{"StatisticsResetCancelledSavesNothing", nullptr, PanelType::ConfirmPanel,
                   {"ConfirmPanel/ClickCancel"}, {}, {}},
        // The home screen builds the board once, for the first button that needs it.
        ButtonCase{"HomeBuildsTheBoardOnce", nullptr, PanelType::HomePanel,
                   {"HomePanel/Click1playerGame", "PvEstartPanel/ClickBack", "HomePanel/Click2playerGame"},
                   {"Init"}, {"PvPstartPanel"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ScreensTest, PuzzleRetryStartsThePuzzleTextAgain) {
    GameData& d = context->Data();
    d.IsChallenge = true;
    d.IsOnePlayer = true;
    d.ChallengeID = 203;
    BuildScreens();
    mng->Hide(PanelType::HomePanel);
    mng->Show(PanelType::WinPanel, GameEndInfo::Fail);
    ASSERT_TRUE(Press("WinPanel/ClickRetry"));
    const auto text = eng::Resources::LoadText("ChallengeData/2/3");
    ASSERT_TRUE(text);
    EXPECT_EQ(game->asked, std::vector<std::string>{"StartChallengeGame(" + *text + ")"});
    EXPECT_EQ(Stack(), std::vector<std::string>{});
}
