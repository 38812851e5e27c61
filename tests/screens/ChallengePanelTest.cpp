// Puzzle marks, selection and unlocking.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../common/TempFolder.h"
#include "ScreensFixture.h"
#include "screens/ChallengePanel.h"

namespace {

// One row of the table: the puzzles solved beforehand and the two lists the panel must then show.
// Ids are 100..109 for the first row of tiles and 200..209 for the second.
struct UnlockCase {
    const char* name;
    std::vector<int> solved;
    std::vector<int> open;            // puzzles without a lock
    std::vector<int> solvedMarks;     // tiles showing the solved mark
};

// Serves both the table test and the plain TEST_F tests below. GetParam may be called only in the
// TEST_P body, since the others run without a parameter.
class ChallengeTest : public ScreensTest, public testing::WithParamInterface<UnlockCase> {};

// Reads the locks off the tiles and turns positions back into ids, tile i being 100 + i or 200 +
// i. The result is in ascending order, so an expected list must be ascending too.
std::vector<int> Open(const ChallengePanel& p) {
    std::vector<int> out;
    for (int i = 0; i < 10; ++i)
        if (!ChallengePanel::IsLocked(p.Challenge1MoveBtn[i])) out.push_back(100 + i);
    for (int i = 0; i < 10; ++i)
        if (!ChallengePanel::IsLocked(p.Challenge2MoveBtn[i])) out.push_back(200 + i);
    return out;
}

// Reads the solved marks in the same order as Open, so both results can be compared with lists
// made by Range and Join.
std::vector<int> Marked(const ChallengePanel& p) {
    std::vector<int> out;
    for (int i = 0; i < 10; ++i)
        if (ChallengePanel::ShowsSolved(p.Challenge1MoveBtn[i])) out.push_back(100 + i);
    for (int i = 0; i < 10; ++i)
        if (ChallengePanel::ShowsSolved(p.Challenge2MoveBtn[i])) out.push_back(200 + i);
    return out;
}

// Both ends are included: Range(100, 104) gives five ids.
std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

// Appends without sorting or removing duplicates, so the lower ids have to come first to match the
// order of Open.
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_P(ChallengeTest, UnlocksAndMarks) {
    const UnlockCase& c = GetParam();
    // Progress is set before the screens are built and the panel is shown, so the tiles are read
    // as a player with this progress first sees them.
    for (int id : c.solved) context->Player().ChallengeData.Set(id, true);
    BuildScreens();
    mng->Show(PanelType::ChallengePanel);
    auto* panel = Panel<ChallengePanel>(PanelType::ChallengePanel);
    EXPECT_EQ(Open(*panel), c.open);
    EXPECT_EQ(Marked(*panel), c.solvedMarks);
}

// The first five puzzles are open from the start, and a run of solved ones opens one more:
// 100..105 solved opens 106. Solving all ten opens 200, and solving 200 opens 201. In StopsAtGap
// puzzle 107 is solved but still locked, so it is missing from the marks as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChallengeTest,
    testing::Values(UnlockCase{"Nothing", {}, Range(100, 104), {}},
                    UnlockCase{"FirstSix", Range(100, 105), Range(100, 106), Range(100, 105)},
                    // The scan passes over an unsolved puzzle among the first four.
                    UnlockCase{"GapAtStart", {101}, Range(100, 104), {101}},
                    // The scan stops at 105; 106 and later are not looked at.
                    UnlockCase{"StopsAtGap", Join(Range(100, 104), {107}), Range(100, 105), Range(100, 104)},
                    UnlockCase{"AllMateInOne", Range(100, 109), Join(Range(100, 109), {200}), Range(100, 109)},
                    UnlockCase{"FirstMateInTwo", Join(Range(100, 109), {200}), Join(Range(100, 109), {200, 201}),
                               Join(Range(100, 109), {200})}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ChallengeTest, SelectionMovesAndReopensOnTheFirstPuzzleToSolve) {
    context->Player().ChallengeData.Set(101, true);
    BuildScreensOverGamePage();
    ASSERT_TRUE(Press("HomePanel/ClickChallenge"));
    auto* panel = Panel<ChallengePanel>(PanelType::ChallengePanel);
    // 101 is solved but 100 is not, so opening the list selects 100, the first open puzzle left to
    // solve.
    EXPECT_EQ(panel->selectIndex, 100);
    EXPECT_TRUE(ChallengePanel::IsSelected(panel->Challenge1MoveBtn[0]));

    ASSERT_TRUE(Press("ChallengePanel/ClickItem(101)"));
    EXPECT_EQ(panel->selectIndex, 101);
    EXPECT_FALSE(ChallengePanel::IsSelected(panel->Challenge1MoveBtn[0]));
    EXPECT_TRUE(ChallengePanel::IsSelected(panel->Challenge1MoveBtn[1]));
    // The solved tile shows its selected look.
    EXPECT_TRUE(panel->Challenge1MoveBtn[1]->GetChild(2)->GetChild(1)->activeSelf());

    // A locked tile swallows the tap.
    EXPECT_FALSE(Press("ChallengePanel/ClickItem(107)") && panel->selectIndex == 107);
    // With only 101 solved, 100..104 are open and 107 is locked, so the earlier choice has to
    // stand.
    EXPECT_EQ(panel->selectIndex, 101);

    ASSERT_TRUE(Press("ChallengePanel/Hide"));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"HomePanel"}));
    // Reopened, the list selects the first open puzzle not solved yet.
    mng->Show(PanelType::ChallengePanel);
    // The choice of 101 made before hiding is not kept, because an unsolved open puzzle exists.
    // Only when none is left does the last selection survive, as the next test shows.
    EXPECT_EQ(panel->selectIndex, 100);
    EXPECT_TRUE(ChallengePanel::IsSelected(panel->Challenge1MoveBtn[0]));
}

TEST_F(ChallengeTest, FirstPuzzleToSolveFollowsTheLocks) {
    struct Case {
        const char* name;
        std::vector<int> solved;
        int first;  // 0: every open puzzle solved
    };
    std::vector<int> oneMove, all;
    for (int id = 100; id < 110; ++id) oneMove.push_back(id);
    all = oneMove;
    for (int id = 200; id < 210; ++id) all.push_back(id);
    std::vector<int> oneMoveAnd200 = oneMove;
    // Ten one-move puzzles open 200, and 200 itself opens 201, so this case expects 201.
    oneMoveAnd200.push_back(200);
    const Case cases[] = {
        {"nothing solved", {}, 100},
        {"a gap is passed over", {100, 102}, 101},
        {"the fifth opens the sixth", {100, 101, 102, 103, 104}, 105},
        {"mate in one done", oneMove, 200},
        {"the two-move row one beyond its run", oneMoveAnd200, 201},
        {"all solved", all, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one player, so the progress is emptied first; otherwise solved ids would
        // pile up from case to case.
        context->Player().ChallengeData = {};
        for (int id : c.solved) context->Player().ChallengeData.Set(id, true);
        EXPECT_EQ(ChallengePanel::FirstUnsolvedOpen(context->Player()), c.first);
    }
    // With every open puzzle solved the list keeps the last selection.
    BuildScreens();
    auto* panel = Panel<ChallengePanel>(PanelType::ChallengePanel);
    mng->Show(PanelType::ChallengePanel);
    // The last case left all twenty puzzles solved, which is why 203 is open and can be selected
    // here.
    panel->ClickItem(203);
    mng->Show(PanelType::ChallengePanel);
    EXPECT_EQ(panel->selectIndex, 203);
}

TEST_F(ChallengeTest, MissingPuzzleKeepsTheListAndSaysSo) {
    BuildScreens();
    // The root is switched only after the screens are built, so just the puzzle load meets the
    // folder without texts.
    eng::TextResources::SetRoot(CHESS_SOURCE_DIR "/tests/screens/no-assets");
    mng->Show(PanelType::ChallengePanel);
    auto* panel = Panel<ChallengePanel>(PanelType::ChallengePanel);
    // 103 is among the five puzzles open without progress, so the tap selects it and the start
    // goes as far as loading the text.
    panel->ClickItem(103);
    panel->ClickStartChallenge();
    EXPECT_TRUE(HasLine("error: Load text error in : ChallengeData/1/3"));
    EXPECT_TRUE(panel->IsActive());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"HomePanel", "ChallengePanel", "AlertPanel"}));
    // The id is still 0 after the failed load, so no challenge counts as begun.
    EXPECT_EQ(context->Data().ChallengeID, 0);
}

// The text is a std::string because one case contains zero bytes, at which a C string would end.
struct BadPuzzle {
    const char* name;
    std::string text;
};

class DamagedPuzzle : public ScreensTest, public testing::WithParamInterface<BadPuzzle> {};

// A puzzle file that is not a position that can be played gives a notice
// with the reason; the list stays, and the saved game stays resumable.
TEST_P(DamagedPuzzle, IsRefusedWithANoticeAndTheListStays) {
    // The folder takes the case name, which keeps the files of the different cases apart.
    const testfiles::TempFolder folder(std::string("puzzles-") + GetParam().name);
    const std::filesystem::path& root = folder.path();
    std::filesystem::create_directories(root / "ChallengeData" / "1");
    // Binary mode writes the bytes unchanged, with no line-end translation on Windows. The
    // temporary stream closes at the end of the statement, before the panel reads the file.
    std::ofstream(root / "ChallengeData" / "1" / "3.txt", std::ios::binary) << GetParam().text;
    // A resumable game is what makes the panel ask before starting. It must still be resumable at
    // the end, although the player agreed to replace it.
    context->Data().CanRestore = true;
    BuildScreens();
    eng::TextResources::SetRoot(root.string());
    mng->Show(PanelType::ChallengePanel);
    auto* panel = Panel<ChallengePanel>(PanelType::ChallengePanel);
    panel->ClickItem(103);
    panel->ClickStartChallenge();
    // The saved game would be replaced: the question first, then the refusal,
    // which keeps the saved game.
    ASSERT_TRUE(panel->ReplaceConfirm->IsOpen());
    panel->ReplaceConfirm->Confirm();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"HomePanel", "ChallengePanel", "AlertPanel"}));
    EXPECT_TRUE(eng::Log::Has("puzzle ChallengeData/1/3 refused", true));
    EXPECT_EQ(context->Data().ChallengeID, 0);
    EXPECT_FALSE(context->Data().IsChallenge);
    EXPECT_TRUE(context->Data().CanRestore);
    // A refused puzzle is not counted as a game played.
    EXPECT_EQ(context->Player().ChallengeTotalGame, 0);
}

// The cases go from unreadable text to well-formed positions that cannot be played: nine white
// pawns, no kings, or a side to move that is already mated or stalemated. The binary case passes
// its length, 11, because its zero bytes would otherwise cut the string short.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedPuzzle,
    testing::Values(BadPuzzle{"Empty", ""}, BadPuzzle{"Text", "mate in one, white to move"},
                    BadPuzzle{"Binary", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11)},
                    BadPuzzle{"NinePawns", "4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1"},
                    BadPuzzle{"NoKings", "8/8/8/8/8/8/8/R7 w - - 0 1"},
                    BadPuzzle{"AlreadyMate", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1"},
                    BadPuzzle{"AlreadyStalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}),
    [](const testing::TestParamInfo<BadPuzzle>& i) { return i.param.name; });
