/*
 * Shows the game and puzzle records in a scrolling column whose five level sections fold and
 * unfold. Awake places the sections as if all were open, and Init then folds them by calling
 * ClickLevel for each. ClickLevel switches one section, moves those below it and adjusts the
 * content height. Show takes the current player record and has InitStatistics write the figures,
 * using Figures to leave out a game still being played. Positions and height are changed step by
 * step, so IsLevelOpen, CurHeight and the placement have to stay in agreement.
 */
#include "screens/Setting_StatisticPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "game/Config.h"
#include "localization/LanguageService.h"
#include "panelcore/PanelUIMng.h"
#include "panelcore/ScrollBar.h"
#include "panelcore/UiKit.h"
#include "storage/GameData.h"
#include "storage/PlayerData.h"

namespace {

constexpr float kW = 656;
constexpr float kRowH = 50;
constexpr float kSummaryH = 380, kSectionH = 350, kTwoPlayerH = 120;

// A section placed by its top edge in the content (anchored top centre).
eng::Node* Section(eng::Node* content, const std::string& name, float top, float height) {
    auto* n = content->AddChild(name);
    n->anchorMin = n->anchorMax = {0.5f, 1};
    n->pivot = {0.5f, 1};
    n->sizeDelta = {kW, height};
    // y grows upwards, so a section 380 below the top has the position -380. ClickLevel relies on
    // this sign when it shifts sections.
    n->anchoredPosition = {0, -top};
    return n;
}

// One figure row: caption on the left, value on the right; answers the value.
eng::Node* FigureRow(BasePanel* panel, eng::Node* parent, float y, const std::string& key,
                     const std::string& fallback, const std::string& valueName) {
    UiKit::Caption(panel, parent, key, 32, y, 360, kRowH, "Screens", key, fallback, UiKit::BodySize - 2, false,
                   UiKit::TextSecondary(), eng::HAlign::Left);
    // The value ends at 360 + 264 = 624, which is 32 from the right edge, the same inset as the
    // caption has on the left. The "0" stands until InitStatistics writes the real figure.
    return UiKit::Label(parent, valueName, 360, y, kW - 392, kRowH, "0", UiKit::BodySize - 2, true,
                        UiKit::TextPrimary(), eng::HAlign::Right);
}

}  // namespace

Setting_StatisticPanel::Setting_StatisticPanel() : BasePanel(PanelType::StatisticPanel, "Setting_StatisticPanel") {}

void Setting_StatisticPanel::Awake() {
    eng::Node* root = node();
    UiKit::Page(root);
    UiKit::Header(this, root, "Stats.Title", "Statistics", "StatisticPanel/Hide", [this] { Hide(); });

    auto* viewport = UiKit::Box(root, "Viewport", 32, 128, kW, 968);
    viewport->AddImage().color = eng::Color::Clear();
    auto& scroll = viewport->AddScrollContent();
    ContentRect = viewport->AddChild("Content");
    ContentRect->anchorMin = ContentRect->anchorMax = {0.5f, 1};
    ContentRect->pivot = {0.5f, 1};
    // The starting height has to be the one for all sections open, because ClickLevel only adds to
    // it or takes from it.
    ContentRect->sizeDelta = {kW, CurHeight};
    ContentRect->anchoredPosition = {0, 0};
    scroll.content = ContentRect;
    // The sections run past the screen's end: the bar shows that they scroll.
    ScrollBar::Add(viewport);

    // The order of these two tables is also the order of the figures: the first four match what
    // Figures returns, and the streak comes last. InitStatistics writes by the same positions.
    const char* names[5] = {"Games", "Won", "Drawn", "Lost", "Streak"};
    const char* rows[5][2] = {{"Stats.Games", "Games"},
                              {"Stats.Won", "Won"},
                              {"Stats.Drawn", "Drawn"},
                              {"Stats.Lost", "Lost"},
                              {"Stats.Streak", "Win streak"}};

    // One-player summary.
    auto* summary = Section(ContentRect, "Summary", 0, kSummaryH - 20);
    auto* card = UiKit::Card(summary, "Card", 0, 0, kW, kSummaryH - 20);
    UiKit::Caption(this, card, "Title", 32, 16, kW - 64, 56, "Screens", "Stats.OnePlayer", "One player, all levels",
                   UiKit::HeadingSize - 4, true, UiKit::TextPrimary(), eng::HAlign::Left);
    for (int r = 0; r < 5; ++r)
        P1TotalData[static_cast<size_t>(r)] = FigureRow(this, card, 80 + static_cast<float>(r) * 54, rows[r][0], rows[r][1],
                                                       std::string("OnePlayer/") + names[r]);

    // The five level sections: 0 header button, 1 header text, 2 body,
    // 3 folded mark, last the unfolded mark.
    for (int i = 0; i < 5; ++i) {
        // The tops are 350 apart from 380 on, so the third level starts at 1080. These are the
        // places with all levels unfolded.
        auto* item = Section(ContentRect, "Level" + std::to_string(i + 1), kSummaryH + static_cast<float>(i) * kSectionH,
                             kSectionH - 16);
        // ClickLevel finds the body and the marks by their child index, so a node added between
        // them would make it switch the wrong ones.
        auto* header = UiKit::Button(this, item, "StatisticPanel/ClickLevel(" + std::to_string(i) + ")", 0, 0, kW, 88,
                                     UiKit::Style::Secondary, "", "", "", [this, i] { ClickLevel(i); });
        (void)header;
        DifficulText[static_cast<size_t>(i)] =
            UiKit::Label(item, "Header", 32, 0, kW - 128, 88, "", UiKit::BodySize, true, UiKit::TextPrimary(),
                         eng::HAlign::Left);
        auto* body = UiKit::Rect(item, "Body", 0, 96, kW, itemHeight - 8, UiKit::Surface(), 16);
        // The table leads from a row to the array for that figure, so row 1 of the third level
        // ends up in P1LvWin[2].
        std::array<eng::Node*, 5>* targets[5] = {&P1LvTotalGame, &P1LvWin, &P1LvDrawn, &P1LvLost, &P1LvWinStreak};
        for (int r = 0; r < 5; ++r)
            (*targets[r])[static_cast<size_t>(i)] = FigureRow(this, body, 0 + static_cast<float>(r) * 48, rows[r][0], rows[r][1],
                          "Level" + std::to_string(i + 1) + "/" + names[r]);
        UiKit::Icon(item, "Folded", kW - 80, 20, 48, 48, "IconChevronDown", UiKit::Accent());
        auto* up = UiKit::Icon(item, "Unfolded", kW - 80, 20, 48, 48, "IconChevronDown", UiKit::Accent());
        // The top-left placement put the centre at x 576 + 24 = 600 and y 44. Measured from the
        // top right corner of the 656 wide item that is -56 and -44, so the turned mark covers the
        // same spot as the folded one.
        up->anchorMin = up->anchorMax = {1, 1};  // turned about its own centre
        up->pivot = {0.5f, 0.5f};
        up->anchoredPosition = {-56, -44};
        up->rotation = 180;
        LevelItem[static_cast<size_t>(i)] = item;
    }

    // With all levels open this is 380 + 5 * 350 = 2130, which puts the puzzles at 2250.
    const float twoTop = kSummaryH + 5 * kSectionH;
    TwoPlayerItem = Section(ContentRect, "TwoPlayers", twoTop, kTwoPlayerH - 16);
    auto* twoCard = UiKit::Card(TwoPlayerItem, "Card", 0, 0, kW, kTwoPlayerH - 16);
    UiKit::Caption(this, twoCard, "Title", 32, 0, 360, kTwoPlayerH - 16, "Screens", "Stats.TwoPlayers", "Two players",
                   UiKit::BodySize, true, UiKit::TextPrimary(), eng::HAlign::Left);
    P2TotalGames = UiKit::Label(twoCard, "TwoPlayers/Games", 360, 0, kW - 392, kTwoPlayerH - 16, "0", UiKit::BodySize, true,
                                UiKit::TextPrimary(), eng::HAlign::Right);

    const float puzzleTop = twoTop + kTwoPlayerH;
    // The rest of the 2400 is used, less a margin of 8, which gives 142. The second row ends at 90
    // + 50 = 140, so a third would need more height.
    ChallengeItem = Section(ContentRect, "Puzzles", puzzleTop, 2400 - puzzleTop - 8);
    auto* pCard = UiKit::Card(ChallengeItem, "Card", 0, 0, kW, 2400 - puzzleTop - 8);
    UiKit::Caption(this, pCard, "Title", 32, 8, kW - 64, 40, "Screens", "Stats.Puzzles", "Puzzles", UiKit::BodySize,
                   true, UiKit::TextPrimary(), eng::HAlign::Left);
    ChallengeTotalGames = FigureRow(this, pCard, 48, "Stats.PuzzlesPlayed", "Played", "Puzzles/Played");
    ChallengeFinished = FigureRow(this, pCard, 90, "Stats.PuzzlesSolved", "Solved", "Puzzles/Solved");

    UiKit::Button(this, root, "StatisticPanel/ResetData", 48, 1120, 624, 96, UiKit::Style::Danger, "Screens",
                  "Stats.Reset", "Reset Statistics", [this] { ResetData(); });

    playerData = &Players();
    // The folding moves nodes by reference to LevelItem, TwoPlayerItem and ChallengeItem, so it
    // comes after all of them are built.
    Init();
}

void Setting_StatisticPanel::Init() {
    // ClickLevel toggles, so marking all as open first makes the five calls fold them. This counts
    // on the unfolded layout that Awake has just made, as each call also shifts the sections
    // below.
    IsLevelOpen.fill(true);
    for (int i = 0; i < 5; ++i) ClickLevel(i);
    InitUiText();
}

void Setting_StatisticPanel::InitUiText() {
    // The header combines a translated word with a number, so it is put together here and not
    // bound to a key: "Difficulty: 1" to "Difficulty: 5" with the fallback word.
    const std::string word = Language().GetFromFile("UI", "Play.Difficulty", "Difficulty");
    for (int i = 0; i < 5; ++i)
        if (DifficulText[static_cast<size_t>(i)]) DifficulText[static_cast<size_t>(i)]->text()->text = word + ": " + std::to_string(i + 1);
}

void Setting_StatisticPanel::Show(const PanelArg& args) {
    BasePanel::Show(args);
    playerData = &Players();  // the record of now, should it have been read anew
    // The figures are written again at each showing, so games finished in the meantime are
    // included.
    InitStatistics();
}

std::string Setting_StatisticPanel::WithShare(int count, double share) {
    // Halves are rounded away from zero: 1 of 8 is 12.5 percent and gives "1 (13%)". The shares
    // are rounded one by one, so three of a third each show 33 and add up to 99.
    const long pct = std::lround(share * 100.0);
    return std::to_string(count) + " (" + std::to_string(pct) + "%)";
}

// Answers the texts for games, won, drawn and lost, in that order. T is the count of games, W the
// won, D the drawn, and k is 1 when T includes a game still being played. With T = 10, W = 4, D =
// 1 and k = 0 they are "10", "4 (40%)", "1 (10%)" and "5 (50%)".
std::array<std::string, 4> Setting_StatisticPanel::Figures(int T, int W, int D, int k) {
    const std::string zero(1, '0');
    std::array<std::string, 4> out{std::to_string(std::max(T - k, 0)), zero, zero, zero};
    // With no games the shares would divide by zero, so the plain zeros are returned.
    if (T == 0) return out;
    // Losses are not passed in but are what remains. The running game is taken off too, or it
    // would show as lost: T = 10, W = 4, D = 1 and k = 1 leave 4.
    const int L = T - W - D - k;
    if (W != 0) out[1] = WithShare(W, static_cast<double>(W) / T);
    if (D != 0) out[2] = WithShare(D, static_cast<double>(D) / T);
    // A running game that is the only one counted leaves nothing to divide by.
    if (L != 0 && T - k != 0) out[3] = WithShare(L, static_cast<double>(L) / (T - k));
    return out;
}

void Setting_StatisticPanel::InitStatistics() {
    if (!playerData) return;
    const GameData& game = Data();
    const bool playing = game.GameState == GameState::Playing;
    // Only a running game against the computer affects the one-player figures; one between two
    // players is dealt with further down.
    const int k = playing && game.IsOnePlayer ? 1 : 0;
    auto set = [](eng::Node* n, const std::string& text) {
        if (n && n->text()) n->text()->text = text;
    };
    auto summary = Figures(playerData->Player1TotalGame(), playerData->Player1GameWon(),
                           playerData->Player1GameDrawn(), k);
    for (int r = 0; r < 4; ++r) set(P1TotalData[static_cast<size_t>(r)], summary[static_cast<size_t>(r)]);
    set(P1TotalData[4], std::to_string(playerData->Player1WinningStreak()));
    for (size_t i = 0; i < 5; ++i) {
        // Levels count from 1 and the arrays from 0. The running game is taken off only at the
        // level it is played at, so the other four keep their full counts.
        const int kLevel = static_cast<int>(i) + 1 == game.Difficulty() ? k : 0;
        auto f = Figures(playerData->P1LvTotalGame[i], playerData->P1LvGameWon[i], playerData->P1LvGameDrawn[i],
                         kLevel);
        set(P1LvTotalGame[i], f[0]);
        set(P1LvWin[i], f[1]);
        set(P1LvDrawn[i], f[2]);
        set(P1LvLost[i], f[3]);
        set(P1LvWinStreak[i], std::to_string(playerData->P1LvWinStreak[i]));
    }
    // The running game of two players is left out in the same way, and the count does not go below
    // 0.
    const bool twoPlayerRunning = playing && !game.IsOnePlayer;
    set(P2TotalGames, std::to_string(twoPlayerRunning ? std::max(playerData->Player2TotalGame - 1, 0)
                                                      : playerData->Player2TotalGame));
    set(ChallengeTotalGames, std::to_string(playerData->ChallengeTotalGame));
    set(ChallengeFinished, std::to_string(playerData->GetChallengeFinished()) + " / " +
                               std::to_string(Config::Challenge1MoveCount + Config::Challenge2MoveCount));
}

void Setting_StatisticPanel::ClickLevel(int index) {
    // The index counts from 0, one less than the level shown, and anything outside 0 to 4 is
    // ignored.
    if (index < 0 || index > 4) return;
    const size_t i = static_cast<size_t>(index);
    IsLevelOpen[i] = !IsLevelOpen[i];
    const bool open = IsLevelOpen[i];
    eng::Node* item = LevelItem[i];
    if (item) {
        // The last child is the unfolded mark, child 2 the body and child 3 the folded mark. The
        // two marks get opposite states, so one of them is seen.
        item->GetChild(item->childCount() - 1)->SetActive(open);
        item->GetChild(2)->SetActive(open);
        item->GetChild(3)->SetActive(!open);
    }
    // Opening pushes the later sections down, which is a negative shift; closing pulls them up by
    // the same amount, so two taps bring everything back.
    const float shift = open ? -static_cast<float>(itemHeight) : static_cast<float>(itemHeight);
    std::vector<eng::Node*> later;
    // Only the sections below the tapped one move. The summary and the earlier levels stay where
    // they are.
    for (size_t j = i + 1; j < 5; ++j) later.push_back(LevelItem[j]);
    later.push_back(TwoPlayerItem);
    later.push_back(ChallengeItem);
    for (eng::Node* n : later)
        if (n) n->anchoredPosition = {0, n->anchoredPosition.y + shift};
    // The content grows or shrinks by the same step as the shift, so the scroll range ends with
    // the last section.
    CurHeight += open ? itemHeight : -itemHeight;
    if (ContentRect) ContentRect->sizeDelta.y = CurHeight;
}

// Nothing is cleared here: the tap only opens the confirmation panel.
void Setting_StatisticPanel::ResetData() { Panels().Show(PanelType::ConfirmPanel, {}); }
