// The setup screens' remembered choices and the home screen's clipboard check.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "ScreensFixture.h"
#include "engine/Device.h"
#include "screens/AlertPanel.h"
#include "screens/HomePanel.h"
#include "screens/Setting_RulePanel.h"
#include "screens/StartPanel.h"

namespace {

// Returns the one-based place of the single active mark, 0 when none is active and -1 as soon as a
// second one turns up. With the marks off, off, on, the loop stores 2 + 1 and returns 3, which
// compares directly with settings that also count from 1.
int Marked(const std::vector<eng::Node*>& marks) {
    int found = 0;
    for (size_t i = 0; i < marks.size(); ++i) {
        if (!marks[i]->activeSelf()) continue;
        // The + 1 below keeps found above zero once a mark is seen, even for the first button, so
        // found also serves as the "seen one already" flag.
        if (found) return -1;  // two marks
        found = static_cast<int>(i) + 1;
    }
    return found;
}

class SetupTest : public ScreensTest {
protected:
    // Shows a setup screen alone and returns its panel. The screens are built on the first call
    // only, while mng is still null, so a test can fill the game data beforehand, and a second
    // Open in the same test shows the same panel objects again.
    StartPanel* Open(PanelType type) {
        if (!mng) BuildScreens();
        // The qualified name runs BasePanel's Hide itself, not an override in HomePanel.
        Panel<HomePanel>(PanelType::HomePanel)->BasePanel::Hide();
        mng->Show(type);
        return Panel<StartPanel>(type);
    }
};

}  // namespace

// Walks one panel through its choices and then leaves with the back key, to prove that presses
// change only the screen until the game is started.
TEST_F(SetupTest, FreshOnePlayerSetupAndTheIncrementRow) {
    StartPanel* s = Open(PanelType::PvEstartPanel);
    EXPECT_EQ(Marked(s->DifficultBtns), 3);
    EXPECT_EQ(Marked(s->TimerBtns), 1);
    EXPECT_EQ(Marked(s->AddTimeBtns), 1);
    // Child 1 of each king icon is the part that is active for the chosen colour, so exactly one
    // of the two may be on.
    EXPECT_TRUE(s->whiteIcon->GetChild(1)->activeSelf());
    EXPECT_FALSE(s->blackIcon->GetChild(1)->activeSelf());
    // Timer choice 1 hides the increment row; choice 3 below brings it out.
    EXPECT_FALSE(s->AddTimeTransform->activeSelf());

    ASSERT_TRUE(Press("PvEstartPanel/SetTimer(3)"));
    EXPECT_TRUE(s->AddTimeTransform->activeSelf());
    ASSERT_TRUE(Press("PvEstartPanel/SetAddTime(4)"));
    EXPECT_EQ(Marked(s->AddTimeBtns), 4);
    // Going back to timer choice 1 must also drop the increment of 4 chosen a moment ago. Both the
    // value and its mark return to 1, so a hidden row cannot carry an old choice into the game.
    ASSERT_TRUE(Press("PvEstartPanel/SetTimer(1)"));
    EXPECT_FALSE(s->AddTimeTransform->activeSelf());
    EXPECT_EQ(s->addTime, 1);
    EXPECT_EQ(Marked(s->AddTimeBtns), 1);

    ASSERT_TRUE(Press("PvEstartPanel/SetColor"));
    EXPECT_TRUE(s->blackIcon->GetChild(1)->activeSelf());
    ASSERT_TRUE(Press("PvEstartPanel/SetDifficult(5)"));
    EXPECT_EQ(Marked(s->DifficultBtns), 5);

    // Back returns home and stores nothing.
    mng->ClickBackKey();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"HomePanel"}));
    const GameData& gd = context->Data();
    // The screen last showed level 5 and black, yet the stored settings still hold level 3 and
    // white.
    EXPECT_EQ(gd.PvEDifficultySetting, 3);
    EXPECT_TRUE(gd.PvEPlayerColorSetting);
    // Opening again must load the stored settings afresh, since the panel object is the one that
    // was left with 5 and black.
    s = Open(PanelType::PvEstartPanel);
    EXPECT_EQ(Marked(s->DifficultBtns), 3);
    EXPECT_TRUE(s->whiteIcon->GetChild(1)->activeSelf());
}

// The four timer and increment settings get different values, 2 and 3 against 4 and 5, so a screen
// that read the other mode's setting would show the wrong mark.
TEST_F(SetupTest, TwoPlayerChoicesAreKeptApartFlipShared) {
    GameData& gd = context->Data();
    gd.PvETimerSetting = 2;
    gd.PvEAddTimeSetting = 3;
    gd.PvPTimerSetting = 4;
    gd.PvPAddTimeSetting = 5;
    gd.IsFlip = false;
    StartPanel* pvp = Open(PanelType::PvPstartPanel);
    EXPECT_EQ(Marked(pvp->TimerBtns), 4);
    EXPECT_EQ(Marked(pvp->AddTimeBtns), 5);
    // The flip choice has one field for both modes: false appears as mark 2 on the two-player
    // screen and as flipUI false on the one-player screen.
    EXPECT_EQ(Marked(pvp->IsFlipBtns), 2);
    mng->ClickBackKey();
    StartPanel* pve = Open(PanelType::PvEstartPanel);
    EXPECT_EQ(Marked(pve->TimerBtns), 2);
    EXPECT_EQ(Marked(pve->AddTimeBtns), 3);
    EXPECT_FALSE(pve->flipUI);
}

// The theme changes while the screen is closed, and the second Open reuses the panel. The icon
// size therefore has to be set on showing; a size fixed at build time would stay at 40 by 80 and
// fail the second check.
TEST_F(SetupTest, KingIconsFollowTheTheme) {
    context->Data().Theme = 4;
    StartPanel* s = Open(PanelType::PvEstartPanel);
    ASSERT_FALSE(s->WhiteIconImage.empty());
    EXPECT_EQ(s->WhiteIconImage[0]->sizeDelta, (eng::Vec2{40, 80}));
    mng->ClickBackKey();
    context->Data().Theme = 2;
    s = Open(PanelType::PvEstartPanel);
    EXPECT_EQ(s->BlackIconImage[0]->sizeDelta, (eng::Vec2{60, 60}));
}

// Checks ClipboardProblem directly, without building screens. It returns a message for a text that
// cannot start a game and an empty string for one that can.
TEST_F(ScreensTest, ClipboardTextsThatCannotStartAGame) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each reason is only a fragment of the message, so the wording around it may change. In the
    // pawn row eight pawns stand on the second rank and a ninth on the first, and the count is
    // what gets reported. In the last row the rook on h8 checks the black king while White is to
    // move.
    const Case cases[] = {
        {"", "The clipboard is empty"},
        {"  \n", "The clipboard is empty"},
        {"hello", "at least four fields"},
        // Games in PGN: the move that cannot be played is named.
        {"1. e4 e5 2. Ke3", "at move 2. \"Ke3\": this move is not legal there."},
        {"[Event \"?\"]\n1. e4 Zf6", "at move 1... \"Zf6\": the piece letter is unknown."},
        // A problem of the tags belongs to no move.
        {"[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n1. e4 *",
         "The game on the clipboard cannot be read: the FEN tag is not a playable position."},
        {"4K3/8/8/8/8/8/8/8 w - - 0 1", "Black has no king"},
        {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "eighth rank"},
        {"4k3/8/8/8/8/8/PPPPPPPP/P3K3 w - - 0 1", "more than 8 pawns"},
        {"4k2R/8/8/8/8/8/8/4K3 w - - 0 1", "not to move is in check"},
    };
    // The language is read at each call and not captured, so the same lambda answers in the new
    // language after UseLanguage below.
    auto problem = [this](const std::string& text) { return HomePanel::ClipboardProblem(text, context->Language()); };
    for (const auto& c : cases) {
        const std::string message = problem(c.text);
        EXPECT_NE(message.find(c.reason), std::string::npos) << c.text << " -> " << message;
    }
    // Texts that can start a game: line ends and leading spaces are ignored, the two move counters
    // of a FEN may be left out, and a PGN game may be unfinished.
    EXPECT_EQ(problem("4k3/8/8/8/8/8/8/4K3 w - - 0 1\n"), "");
    EXPECT_EQ(problem("4k3/8/8/8/8/8/8/4K3 w - -"), "");
    EXPECT_EQ(problem("1. e4 e5 2. Nf3 *\r\n"), "");
    EXPECT_EQ(problem("  rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\r\n"), "");

    UseLanguage("Traditional");
    EXPECT_NE(problem("4K3/8/8/8/8/8/8/8 w - - 0 1").find("黑方沒有國王"), std::string::npos);
}

// A refused clipboard text must leave everything as it was: home stays open under the alert, and
// the saved game can still be resumed.
TEST_F(ScreensTest, BadClipboardKeepsHomeAndTheSavedGame) {
    BuildScreens();
    context->Data().CanRestore = true;
    // CanRestore was set after the build had run its first frame, so home is shown again before
    // its resume button is checked.
    mng->Show(PanelType::HomePanel);
    auto* home = Panel<HomePanel>(PanelType::HomePanel);
    eng::Device::SetClipboard("hello");
    ASSERT_TRUE(Press("HomePanel/ClickCustomizedGame"));
    EXPECT_TRUE(home->IsActive());
    EXPECT_EQ(Stack().back(), "AlertPanel");
    auto* alert = Panel<AlertPanel>(PanelType::AlertPanel);
    EXPECT_NE(alert->Desc->text()->text.find("at least four fields"), std::string::npos);
    EXPECT_TRUE(context->Data().CanRestore);
    EXPECT_EQ(context->Data().GameState, GameState::GameStart);
    ASSERT_TRUE(Press("AlertPanel/Hide"));
    EXPECT_EQ(Stack().back(), "HomePanel");
    EXPECT_TRUE(home->ResumeBtn->activeSelf());
}

TEST_F(ScreensTest, RulesTextFitsItsPage) {
    // English and simplified Chinese use fixed page heights; the text must
    // fit them, other languages get the text's own height.
    for (const char* lang : {"English", "Chinese", "Traditional"}) {
        UseLanguage(lang);
        // Each language gets a new engine and a new set of screens. Until BuildScreens sets it
        // again, mng points into the scene just destroyed and must not be used.
        engine = std::make_unique<eng::Engine>();
        BuildScreens();
        mng->Show(PanelType::RulesPanel);
        auto* rules = Panel<Setting_RulePanel>(PanelType::RulesPanel);
        const float need = rules->RuleText->text()->PreferredSize(rules->RuleText->sizeDelta.x).y;
        const float page = rules->Content->sizeDelta.y;
        // The lower bound keeps a missing or very short text from passing simply because it fits.
        EXPECT_GT(need, 1000) << lang;
        EXPECT_LE(need, page) << lang;
        // The text's anchor is put at half the page height: a page of 4450 gives -2225.
        EXPECT_FLOAT_EQ(rules->RuleText->anchoredPosition.y, -page / 2) << lang;
        const std::string name = lang;
        const float expected = name == "English" ? 4450 : name == "Chinese" ? 3270 : need + 100;
        EXPECT_FLOAT_EQ(page, expected) << lang;
        // Drawn as sections: a bold heading over each paragraph, all inside the page.
        EXPECT_FALSE(rules->RuleText->text()->enabled);
        int headings = 0;
        // Inactive section nodes are skipped, so only headings that are really drawn count towards
        // the ten.
        for (const eng::Node* n : rules->SectionNodes) {
            if (!n->activeSelf()) continue;
            if (n->name == "Heading") {
                ++headings;
                EXPECT_TRUE(n->text()->bold) << n->text()->text;
            }
        }
        EXPECT_GE(headings, 10) << lang;
        EXPECT_LE(rules->SectionsHeight, page) << lang;
    }
}

// Empty lines split the text into blocks, and several in a row split only once. A block's first
// line is its heading and the rest its body, inner line breaks kept; a block of one line is a body
// with an empty heading, and an empty text gives no sections.
TEST(RulesSections, HeadingsAndParagraphsFromEmptyLines) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> sections;
    };
    const Case cases[] = {
        {"The aim\nWin.\n\nThe king\nOne step.", {{"The aim", "Win."}, {"The king", "One step."}}},
        {"Only a paragraph.", {{"", "Only a paragraph."}}},
        {"Draws\nThese:\n• one\n• two\n\n\nEnd\nDone.", {{"Draws", "These:\n• one\n• two"}, {"End", "Done."}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const auto got = Setting_RulePanel::Sections(c.text);
        // The sizes must match before the loop indexes the expected list by the result's
        // positions.
        ASSERT_EQ(got.size(), c.sections.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].heading, c.sections[i].first) << c.text;
            EXPECT_EQ(got[i].body, c.sections[i].second) << c.text;
        }
    }
}
