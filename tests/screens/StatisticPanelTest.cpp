// Statistics figures, shares and the folding sections.
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "screens/ConfirmPanel.h"
#include "screens/Setting_StatisticPanel.h"

namespace {

std::string Text(eng::Node* n) { return n && n->text() ? n->text()->text : "<none>"; }

}  // namespace

// The arguments are games counted, won, drawn and running; the results are games finished, won,
// drawn and lost. With 5, 1, 1, 1 the running game is taken off, leaving 4 finished and 4 - 1 - 1
// = 2 lost. Won and drawn are then shown as shares of 5, lost as a share of 4.
TEST(StatisticFigures, SharesAndTheRunningGame) {
    using F = std::array<std::string, 4>;
    // 4 games at a level, 1 won, 1 drawn, none running.
    EXPECT_EQ(Setting_StatisticPanel::Figures(4, 1, 1, 0), (F{"4", "1 (25%)", "1 (25%)", "2 (50%)"}));
    // The same while a fifth game runs (already counted).
    EXPECT_EQ(Setting_StatisticPanel::Figures(5, 1, 1, 1), (F{"4", "1 (20%)", "1 (20%)", "2 (50%)"}));
    // No game at all, and a running game that is the only one.
    EXPECT_EQ(Setting_StatisticPanel::Figures(0, 0, 0, 0), (F{"0", "0", "0", "0"}));
    // Taking off the running game leaves zero finished games, and a count of zero is printed
    // without a share.
    EXPECT_EQ(Setting_StatisticPanel::Figures(1, 0, 0, 1), (F{"0", "0", "0", "0"}));
    // Shares round to whole percentages.
    EXPECT_EQ(Setting_StatisticPanel::Figures(3, 2, 0, 0), (F{"3", "2 (67%)", "0", "1 (33%)"}));
}

class StatisticsTest : public ScreensTest {
protected:
    // The reset saves through the game page: overGamePage builds it under the screens.
    Setting_StatisticPanel* Open(bool overGamePage = false) {
        if (overGamePage) BuildScreensOverGamePage();
        else BuildScreens();
        // The settings screen is shown first, so the statistics lie above it on the stack. Tests
        // fill the player record before calling Open, because the figures are drawn from it here.
        mng->Show(PanelType::SettingPanel);
        mng->Show(PanelType::StatisticPanel);
        return Panel<Setting_StatisticPanel>(PanelType::StatisticPanel);
    }
};

// Only level 2, index 1 in the arrays, has games, so the one-player totals must equal that level's
// own figures. The running game is also at level 2, which turns the 5 counted games into 4 shown.
TEST_F(StatisticsTest, FiguresDuringARunningGame) {
    auto& pd = context->Player();
    pd.P1LvTotalGame[1] = 5;
    pd.P1LvGameWon[1] = 1;
    pd.P1LvGameDrawn[1] = 1;
    pd.Player2TotalGame = 2;
    pd.ChallengeTotalGame = 7;
    // Three solved puzzles give "3 / 20". That figure comes from these marks and not from the 7
    // puzzle games played, which are shown separately.
    for (int id : {100, 101, 203}) pd.ChallengeData.Set(id, true);
    auto& gd = context->Data();
    gd.IsOnePlayer = true;
    gd.SetDifficulty(2);
    gd.GameState = GameState::Playing;
    auto* s = Open();
    EXPECT_EQ(Text(s->P1TotalData[0]), "4");
    EXPECT_EQ(Text(s->P1TotalData[1]), "1 (20%)");
    EXPECT_EQ(Text(s->P1TotalData[3]), "2 (50%)");
    EXPECT_EQ(Text(s->P1LvTotalGame[1]), "4");
    EXPECT_EQ(Text(s->P1LvDrawn[1]), "1 (20%)");
    EXPECT_EQ(Text(s->P1LvTotalGame[0]), "0");
    EXPECT_EQ(Text(s->P1LvWin[0]), "0");
    EXPECT_EQ(Text(s->P2TotalGames), "2");  // a one-player game runs: two-player count untouched
    EXPECT_EQ(Text(s->ChallengeTotalGames), "7");
    EXPECT_EQ(Text(s->ChallengeFinished), "3 / 20");
    EXPECT_EQ(Text(s->DifficulText[2]), "Difficulty: 3");
}

// Unfolding a level adds 250 to the page, from 1150 to 1400, and moves what lies below down by the
// same amount. Positions grow more negative downwards, hence the minus 250.
TEST_F(StatisticsTest, SectionsFoldAndUnfold) {
    auto* s = Open();
    EXPECT_FLOAT_EQ(s->CurHeight, 1150);
    // The folded positions are kept to check the shift, and later that folding returns the items
    // exactly to them.
    const float level2 = s->LevelItem[1]->anchoredPosition.y;
    const float puzzles = s->ChallengeItem->anchoredPosition.y;
    EXPECT_FALSE(s->LevelItem[0]->GetChild(2)->activeSelf());
    EXPECT_TRUE(s->LevelItem[0]->GetChild(3)->activeSelf());

    ASSERT_TRUE(Press("StatisticPanel/ClickLevel(0)"));
    EXPECT_FLOAT_EQ(s->CurHeight, 1400);
    EXPECT_FLOAT_EQ(s->ContentRect->sizeDelta.y, 1400);
    EXPECT_FLOAT_EQ(s->LevelItem[1]->anchoredPosition.y, level2 - 250);
    EXPECT_FLOAT_EQ(s->ChallengeItem->anchoredPosition.y, puzzles - 250);
    // The unfolded level itself stays at the top of the list; only the items after it move.
    EXPECT_FLOAT_EQ(s->LevelItem[0]->anchoredPosition.y, 0 - 380);
    EXPECT_TRUE(s->LevelItem[0]->GetChild(2)->activeSelf());
    EXPECT_TRUE(s->LevelItem[0]->GetChild(s->LevelItem[0]->childCount() - 1)->activeSelf());
    // Child 3 is the opposite of the others: it is visible while the level is folded and hidden
    // while it is open.
    EXPECT_FALSE(s->LevelItem[0]->GetChild(3)->activeSelf());

    ASSERT_TRUE(Press("StatisticPanel/ClickLevel(0)"));
    EXPECT_FLOAT_EQ(s->CurHeight, 1150);
    EXPECT_FLOAT_EQ(s->LevelItem[1]->anchoredPosition.y, level2);
    EXPECT_FLOAT_EQ(s->ChallengeItem->anchoredPosition.y, puzzles);
}

// The reset goes through a confirming question, and the statistics screen below has to show the
// zeroes without being opened again.
TEST_F(StatisticsTest, ResetZeroesCountersAndKeepsPuzzles) {
    auto& pd = context->Player();
    pd.P1LvTotalGame[0] = 3;
    pd.Player2TotalGame = 4;
    pd.ChallengeData.Set(105, true);
    auto* s = Open(true);
    EXPECT_EQ(Text(s->P1TotalData[0]), "3");
    eng::Log::Clear();  // the new record's own reset at start-up is not the one looked for
    ASSERT_TRUE(Press("StatisticPanel/ResetData"));
    EXPECT_EQ(Stack().back(), "ConfirmPanel");
    ASSERT_TRUE(Press("ConfirmPanel/ClickReset"));
    EXPECT_EQ(Stack().back(), "StatisticPanel");
    EXPECT_EQ(Text(s->P1TotalData[0]), "0");
    EXPECT_EQ(Text(s->P2TotalGames), "0");
    EXPECT_EQ(Text(s->ChallengeFinished), "1 / 20");
    // The reference taken before the reset still reads the live record, so the reset clears the
    // counters in place, and the mark of puzzle 105 survives it.
    EXPECT_TRUE(pd.ChallengeData.Get(105));
    EXPECT_TRUE(HasLine("warning: Reset!!!"));
}
