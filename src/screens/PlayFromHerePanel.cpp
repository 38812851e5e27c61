/*
 * Lays out a card for starting a game from a given position and passes the player's choices of
 * mode, level and colour to the game page. Awake builds the card once and collects the choice
 * buttons. Show stores the position and replays its moves to find the default colour. Each setter
 * changes one stored choice and calls Restyle, which repaints the buttons from those choices, and
 * ClickStart hands them to StartPositionGame. Awake has to run first, since Restyle works only on
 * the nodes it collected.
 */
#include "screens/PlayFromHerePanel.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Node.h"
#include "game/GameActions.h"
#include "panelcore/UiKit.h"
#include "rules/ChessMng.h"

namespace {
// The content keeps 24 clear on both sides of the card: 24 + 576 + 24 = 624.
constexpr float kCardY = 300, kCardW = 624, kInnerW = 576;
constexpr float kRowH = 88, kGap = 16;
}  // namespace

PlayFromHerePanel::PlayFromHerePanel(GameActions& game)
    : BasePanel(PanelType::PlayFromHerePanel, "PlayFromHerePanel"), game_(game) {}

void PlayFromHerePanel::Awake() {
    eng::Node* root = node();
    UiKit::Dim(root);
    using S = UiKit::Style;
    eng::Node* card = UiKit::Card(root, "Card", 48, kCardY, kCardW, 720);
    UiKit::Caption(this, card, "Title", 24, 28, kInnerW, 56, "Analysis", "PlayFrom.Title", "Play from here",
                   UiKit::HeadingSize, true);
    // y is the top edge of the next block inside the card. Each block adds its height and a gap,
    // so a change to one moves those below it.
    float y = 100;
    // Against the computer, or two players.
    const std::pair<const char*, const char*> modes[2] = {{"PlayFrom.Computer", "Computer"}, {"PlayFrom.TwoPlayers", "Two players"}};
    for (int i = 0; i < 2; ++i) {
        // The tap comes long after the loop, so the flag is captured by value.
        const bool one = i == 0;
        modeButtons_.push_back(UiKit::Button(this, card, std::string("PlayFromHerePanel/SetOnePlayer(") +
                                                            (one ? "true" : "false") + ")",
                                             24 + i * (kInnerW / 2 + 8), y, kInnerW / 2 - 8, kRowH, S::Secondary,
                                             "Analysis", modes[i].first, modes[i].second,
                                             [this, one] { SetOnePlayer(one); }));
    }
    y += kRowH + kGap;
    // The level buttons hang under a node of their own so that Restyle can hide them together. The
    // blocks below keep their places when it does.
    levelRow_ = UiKit::Box(card, "LevelRow", 0, y, kCardW, kRowH);
    // Five buttons and four gaps of 8 share the width: (576 - 32) / 5 = 108.8, so the fifth ends
    // at 600, in line with the other rows.
    const float w = (kInnerW - 4 * 8) / 5;
    for (int level = 1; level <= 5; ++level)
        levelButtons_.push_back(UiKit::Button(this, levelRow_, "PlayFromHerePanel/SetLevel(" + std::to_string(level) + ")",
                                              24 + (level - 1) * (w + 8), 0, w, kRowH, S::Secondary, "", "",
                                              std::to_string(level), [this, level] { SetLevel(level); }));
    y += kRowH + kGap;
    colourRow_ = UiKit::Box(card, "ColourRow", 0, y, kCardW, kRowH);
    for (int i = 0; i < 2; ++i) {
        const bool white = i == 0;
        colourButtons_.push_back(UiKit::Button(this, colourRow_, std::string("PlayFromHerePanel/SetWhite(") +
                                                                  (white ? "true" : "false") + ")",
                                               24 + i * (kInnerW / 2 + 8), 0, kInnerW / 2 - 8, kRowH, S::Secondary,
                                               "Screens", white ? "Setup.White" : "Setup.Black",
                                               white ? "White" : "Black", [this, white] { SetWhite(white); }));
    }
    y += kRowH + kGap;
    eng::Node* note = UiKit::Caption(this, card, "Note", 24, y, kInnerW, 80, "Analysis", "PlayFrom.NotCounted",
                                     "Games from a position are not counted in the statistics.", UiKit::CaptionSize,
                                     false, UiKit::TextSecondary());
    note->text()->vAlign = eng::VAlign::Top;
    y += 80 + kGap;
    UiKit::Button(this, card, "PlayFromHerePanel/ClickStart", 24, y, kInnerW, 96, S::Primary, "Analysis",
                  "PlayFrom.Start", "Play", [this] { ClickStart(); });
    y += 96 + kGap;
    UiKit::Button(this, card, "PlayFromHerePanel/Hide", 24, y, kInnerW, 96, S::Secondary, "Analysis",
                  "Analysis.Cancel", "Cancel", [this] { Hide(); });
    y += 96 + 24;
    // The final height is known only now: 100 + 3 * 104 + 96 + 112 + 120 = 740, in place of the
    // 720 the card was created with.
    card->PlaceTopLeft(48, kCardY, kCardW, y);
    if (eng::Node* shadow = root->Find("CardShadow")) shadow->PlaceTopLeft(46, kCardY + 4, kCardW + 4, y + 8);
}

void PlayFromHerePanel::Show(const PanelArg& arg) {
    // An argument of another kind leaves the position of the previous call in place.
    if (const auto* s = std::get_if<PositionStart>(&arg)) start_ = *s;
    BasePanel::Show({});
    // The side to move in the position is the player's by default.
    ChessMng position;
    // The replay stops at the first move that is not legal, and the side to move at that point is
    // taken. If the starting position itself is refused, white_ keeps its earlier value.
    if (position.GameStart(start_.fen)) {
        for (const Move& m : start_.moves) {
            const auto legal = position.MoveFromCoordinate(m.ToCoordinate());
            if (!legal || !position.ExecuteMove(*legal, true)) break;
        }
        white_ = position.Turn;
    }
    Restyle();
}

void PlayFromHerePanel::SetOnePlayer(bool onePlayer) {
    onePlayer_ = onePlayer;
    Restyle();
}

void PlayFromHerePanel::SetLevel(int level) {
    // A level of 0 becomes 1 and 9 becomes 5, so Restyle finds a button to highlight.
    level_ = std::clamp(level, 1, 5);
    Restyle();
}

void PlayFromHerePanel::SetWhite(bool white) {
    white_ = white;
    Restyle();
}

void PlayFromHerePanel::Restyle() {
    using S = UiKit::Style;
    // Index 0 stands for true. With onePlayer_ false, i = 1 gives false == false, so the second
    // button is the highlighted one.
    for (std::size_t i = 0; i < modeButtons_.size(); ++i)
        UiKit::SetStyle(modeButtons_[i], (i == 0) == onePlayer_ ? S::Primary : S::Secondary);
    for (std::size_t i = 0; i < levelButtons_.size(); ++i)
        UiKit::SetStyle(levelButtons_[i], static_cast<int>(i) + 1 == level_ ? S::Primary : S::Secondary);
    for (std::size_t i = 0; i < colourButtons_.size(); ++i)
        UiKit::SetStyle(colourButtons_[i], (i == 0) == white_ ? S::Primary : S::Secondary);
    // Level and colour matter only against the computer, so both rows go when two players are
    // chosen. Their stored values stay.
    if (levelRow_) levelRow_->SetActive(onePlayer_);
    if (colourRow_) colourRow_->SetActive(onePlayer_);
}

void PlayFromHerePanel::ClickStart() {
    BasePanel::Hide();
    // The panel is already hidden here, so a refused position leaves only the log entry.
    if (!game_.StartPositionGame(start_.fen, start_.moves, onePlayer_, level_, white_))
        eng::Log::Error("play from here: the position cannot be played");
}
