// The game end screen: picture, sound, title, detail and buttons per result.
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "panelcore/UiKit.h"
#include "rules/ChessMng.h"
#include "screens/WinPanel.h"

namespace {

// Bare kings are enough here: the result is handed to the screen directly, and the position only
// supplies the side to move.
constexpr const char* kWhiteToMove = "4k3/8/8/8/8/8/8/4K3 w - - 0 1";
constexpr const char* kBlackToMove = "4k3/8/8/8/8/8/8/4K3 b - - 0 1";

// One finished game and what the screen must show for it. For a mate or a time-out, whiteToMove
// names the loser, since the side to move is the one mated or out of time. humanWhite matters only
// when onePlayer is true. The icon is an index into WinIcon: 0 won, 1 drawn, 2 lost, 3 out of
// time.
struct EndCase {
    const char* name;
    GameEndInfo info;
    bool onePlayer;
    bool humanWhite;
    bool whiteToMove;
    int icon;
    const char* sound;
    const char* title;
    const char* detail;
};

class WinPanelTest : public ScreensTest, public testing::WithParamInterface<EndCase> {
protected:
    // Builds the screens and opens the result. The game data, the language and the position have
    // to be set before the call. The log is cleared between building and showing, so a sound line
    // found afterwards belongs to the result and not to the start-up.
    WinPanel* ShowResult(GameEndInfo info) {
        BuildScreens();
        eng::Log::Clear();
        mng->Show(PanelType::WinPanel, info);
        return Panel<WinPanel>(PanelType::WinPanel);
    }
    // A null node counts as not shown, so a missing button fails an expectation of true without a
    // crash.
    static bool Shown(eng::Node* n) { return n && n->activeSelf(); }
};

}  // namespace

// Runs once for each row of the table below, with the puzzle flag off.
TEST_P(WinPanelTest, OrdinaryGames) {
    const EndCase& c = GetParam();
    GameData& gd = context->Data();
    gd.IsChallenge = false;
    gd.IsOnePlayer = c.onePlayer;
    gd.SetPlayerColor(c.humanWhite);
    context->Chess().GameStart(c.whiteToMove ? kWhiteToMove : kBlackToMove);
    WinPanel* p = ShowResult(c.info);
    EXPECT_EQ(p->IconIndex(), c.icon);
    // Checks all four pictures, so a second one left visible is caught as well as a missing one.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Shown(p->WinIcon[i]), i == c.icon) << i;
    EXPECT_TRUE(HasLine(std::string("info: sound: ") + c.sound));
    EXPECT_EQ(p->Title(), c.title);
    EXPECT_EQ(p->Detail(), c.detail);
    EXPECT_TRUE(Shown(p->NewGameButton));
    EXPECT_TRUE(Shown(p->MainMenuButton));
    // These two buttons belong to the puzzle result, which hides the new game button in turn.
    EXPECT_FALSE(Shown(p->OkButton));
    EXPECT_FALSE(Shown(p->TryUndoButton));
    EXPECT_TRUE(HasLine("info: register : WinPanel"));
}

// A mate shows the lost picture only when the computer wins. With two players it is the won
// picture either way, and just the detail names the winner: White to move means White is mated, so
// Player 2 wins. A time-out keeps its own picture and sound whoever wins, and the five kinds of
// draw differ only in the detail. The row names become test names, so they must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, WinPanelTest,
    testing::Values(
        EndCase{"MateComputerMated", GameEndInfo::Win, true, true, false, 0, "Win", "Checkmate!", "You win!"},
        EndCase{"MateHumanMated", GameEndInfo::Win, true, true, true, 2, "Lose", "Checkmate!", "The computer wins!"},
        EndCase{"MateHumanBlackMated", GameEndInfo::Win, true, false, false, 2, "Lose", "Checkmate!",
                "The computer wins!"},
        EndCase{"MateTwoPlayerBlackMated", GameEndInfo::Win, false, true, false, 0, "Win", "Checkmate!",
                "Player 1 wins!"},
        EndCase{"MateTwoPlayerWhiteMated", GameEndInfo::Win, false, true, true, 0, "Win", "Checkmate!",
                "Player 2 wins!"},
        EndCase{"TimeOutComputer", GameEndInfo::TimeOut, true, true, false, 3, "TimeOut", "Time's up!", "You win!"},
        EndCase{"TimeOutHuman", GameEndInfo::TimeOut, true, true, true, 3, "TimeOut", "Time's up!",
                "The computer wins!"},
        EndCase{"TimeOutBlack", GameEndInfo::TimeOut, false, true, false, 3, "TimeOut", "Time's up!",
                "Player 1 wins!"},
        EndCase{"TimeOutWhite", GameEndInfo::TimeOut, false, true, true, 3, "TimeOut", "Time's up!",
                "Player 2 wins!"},
        EndCase{"Draw", GameEndInfo::Draw, true, true, true, 1, "Draw", "Draw", "Draw"},
        EndCase{"Stalemate", GameEndInfo::Stalemate, false, true, false, 1, "Draw", "Draw", "Draw by stalemate"},
        EndCase{"Material", GameEndInfo::InsufficientMaterial, true, true, true, 1, "Draw", "Draw",
                "Draw: not enough pieces left to mate"},
        EndCase{"Threefold", GameEndInfo::ThreefoldRepeat, true, true, true, 1, "Draw", "Draw",
                "Draw by threefold repetition"},
        EndCase{"FiftyMove", GameEndInfo::FiftyRoundDraw, false, true, true, 1, "Draw", "Draw",
                "Draw by the fifty-move rule"}),
    [](const auto& param) { return std::string(param.param.name); });

// Shows several results in one panel, hiding it before each new one so that every Show has to
// replace the texts and picture of the last.
TEST_F(WinPanelTest, PuzzleSolvedAndFailed) {
    GameData& gd = context->Data();
    gd.IsChallenge = true;
    gd.IsOnePlayer = true;
    gd.ChallengeID = 100;
    context->Chess().GameStart(kBlackToMove);  // the player (white) gave mate
    WinPanel* p = ShowResult(GameEndInfo::Win);
    EXPECT_EQ(p->IconIndex(), 0);
    EXPECT_EQ(p->Title(), "Puzzle solved!");
    EXPECT_EQ(p->Detail(), "You solved level 1: Mate in One");
    EXPECT_TRUE(HasLine("info: sound: Win"));
    EXPECT_TRUE(Shown(p->OkButton));
    EXPECT_TRUE(Shown(p->TryUndoButton));
    EXPECT_FALSE(Shown(p->NewGameButton));
    EXPECT_EQ(UiKit::CaptionOf(p->OkButton)->text()->text, "All Puzzles");

    p->Hide();
    // Level numbers run on across the puzzle sets: ID 100 is level 1 and ID 203 is level 14, which
    // fits ten levels before ID 200 and last digits counted from zero.
    gd.ChallengeID = 203;
    mng->Show(PanelType::WinPanel, GameEndInfo::Win);
    EXPECT_EQ(p->Detail(), "You solved level 14: Mate in Two");

    // A stalemate in a puzzle is a failed puzzle, with an error line.
    p->Hide();
    // A puzzle ends in Win or Fail. Another result is logged as an error but still shown as a
    // failed puzzle, so the player gets a usable screen.
    mng->Show(PanelType::WinPanel, GameEndInfo::Stalemate);
    EXPECT_EQ(p->IconIndex(), 2);
    EXPECT_EQ(p->Title(), "Keep at it!");
    EXPECT_TRUE(HasLine("error: Wrong GameEndInfo: Stalemate"));
    EXPECT_TRUE(HasLine("info: sound: Lose"));

    // The stalemate's error line is still in the log and would spoil the last check, which wants
    // no error for an ordinary Fail.
    eng::Log::Clear();
    p->Hide();
    mng->Show(PanelType::WinPanel, GameEndInfo::Fail);
    EXPECT_EQ(p->IconIndex(), 2);
    EXPECT_FALSE(eng::Log::Has("error: ", true));
}

TEST_F(WinPanelTest, BackLeavesItOpenAndChangesNoRecord) {
    context->Chess().GameStart(kWhiteToMove);
    WinPanel* p = ShowResult(GameEndInfo::Draw);
    // The count is read after the result is on screen, so the comparison covers the back key
    // alone.
    const int played = context->Player().Player1TotalGame();
    mng->ClickBackKey();
    EXPECT_TRUE(p->IsActive());
    // The back key must not close the result, as the player has to choose one of its buttons.
    EXPECT_EQ(Stack().back(), "WinPanel");
    EXPECT_TRUE(HasLine("info: can not back, Promotion Panel"));
    EXPECT_EQ(context->Player().Player1TotalGame(), played);
}

// The language is switched before the screens are built. White is to move and therefore mated; the
// player's colour is left at its default, white, so the computer is the winner.
TEST_F(WinPanelTest, ChineseTexts) {
    UseLanguage("Chinese");
    context->Data().IsOnePlayer = true;
    context->Chess().GameStart(kWhiteToMove);
    WinPanel* p = ShowResult(GameEndInfo::Win);
    EXPECT_EQ(p->Title(), "将死！");
    EXPECT_EQ(p->Detail(), "电脑获胜！");
}
