/*
 * Builds the in-game menu once in Awake, then fits it to the state of the game each time it is
 * shown. Show resets the resignation question, lets Layout choose and place the buttons, and words
 * the line on saving. Layout and the click methods ask the same conditions, so a button is offered
 * just when its action can run. Handlers that leave the menu close it through BasePanel::Hide,
 * because the overriding Hide may only dismiss the question.
 */
#include "screens/GameMenuPanel.h"

#include <algorithm>

#include "engine/Node.h"
#include "game/AnalysisView.h"
#include "game/GameActions.h"
#include "game/GameReview.h"
#include "notation/GameReplay.h"
#include "context/AppContext.h"
#include "rules/ChessMng.h"
#include "localization/LanguageService.h"
#include "panelcore/AdManager.h"
#include "panelcore/PanelUIMng.h"
#include "panelcore/UiKit.h"
#include "storage/GameData.h"

namespace {
// Under the title and the two lines on saving.
constexpr float kFirstButtonY = 172;
}  // namespace

GameMenuPanel::GameMenuPanel(GameActions& game, AnalysisView* analysis)
    : BasePanel(PanelType::GameMenuPanel, "GameMenuPanel"), game_(game), analysis_(analysis) {}

void GameMenuPanel::Awake() {
    eng::Node* root = node();
    UiKit::Dim(root);
    using S = UiKit::Style;
    auto* card = card_ = UiKit::Card(root, "Card", 48, 260, 624, 784);
    UiKit::Caption(this, card, "Title", 24, 32, 576, 56, "Screens", "Menu.Title", "Game Menu", UiKit::HeadingSize,
                   true);
    savedCaption_ = UiKit::Caption(this, card, "Saved", 24, 88, 576, 68, "Screens", "Menu.Saved",
                   "Your game is saved when you leave it. Starting another counts it as a loss.", UiKit::CaptionSize, false, UiKit::TextSecondary());
    float y = kFirstButtonY;
    // Appends a button and moves y down by 120. These places are provisional: Layout puts the
    // visible buttons in order again at each Show. The order of the calls is the order on screen.
    auto add = [&](const std::string& name, S style, const std::string& key, const std::string& fallback,
                   std::function<void()> fn) {
        buttons_.push_back(
            UiKit::Button(this, card, name, 24, y, 576, 96, style, "Screens", key, fallback, std::move(fn)));
        y += 96 + 24;
    };
    add("GameMenuPanel/Hide", S::Primary, "Menu.Continue", "Back to Game", [this] { Hide(); });
    add("GameMenuPanel/Click1playerGame", S::Secondary, "Home.OnePlayer", "One Player",
        [this] { Click1playerGame(); });
    add("GameMenuPanel/Click2playerGame", S::Secondary, "Home.TwoPlayers", "Two Players",
        [this] { Click2playerGame(); });
    add("GameMenuPanel/ClickChallenge", S::Secondary, "Home.Puzzles", "Puzzles", [this] { ClickChallenge(); });
    add("GameMenuPanel/ClickFlipBoard", S::Secondary, "Menu.FlipBoard", "Flip Board", [this] { ClickFlipBoard(); });
    // back() is the button just added, so this line has to follow its own add call directly. The
    // same goes for the other buttons kept by name.
    FlipButton = buttons_.back();
    add("GameMenuPanel/ClickAnalyse", S::Secondary, "Result.Analyse", "Analyse", [this] { ClickAnalyse(); });
    AnalyseButton = buttons_.back();
    add("GameMenuPanel/ClickPlayFromHere", S::Secondary, "Menu.PlayFromHere", "Play from here",
        [this] { ClickPlayFromHere(); });
    PlayFromHereButton = buttons_.back();
    add("GameMenuPanel/ClickResign", S::Secondary, "Menu.Resign", "Resign", [this] { ClickResign(); });
    ResignButton = buttons_.back();
    add("GameMenuPanel/ClickMyGames", S::Secondary, "Home.MyGames", "My Games", [this] { ClickMyGames(); });
    add("GameMenuPanel/ClickBacktoHomePanel", S::Secondary, "Menu.Home", "Home", [this] { ClickBacktoHomePanel(); });

    // The question before resigning: a layer that takes every touch, with its
    // own card in place of the menu's (the menu's dimming stays under it).
    ResignConfirm = UiKit::Box(root, "ResignConfirm", 0, 0, 720, 1280);
    ResignConfirm->Stretch();
    ResignConfirm->AddImage().color = eng::Color::Clear();
    ResignConfirm->image()->raycastTarget = true;
    auto* ask = UiKit::Card(ResignConfirm, "Card", 48, 420, 624, 420);
    UiKit::Caption(this, ask, "Title", 24, 32, 576, 56, "Screens", "Menu.ResignTitle", "Resign this game?",
                   UiKit::HeadingSize, true);
    UiKit::Caption(this, ask, "Desc", 24, 96, 576, 80, "Screens", "Menu.ResignDesc",
                   "The game ends and counts as lost.", UiKit::BodySize, false, UiKit::TextSecondary());
    UiKit::Button(this, ask, "GameMenuPanel/ClickResignConfirm", 24, 184, 576, 96, S::Primary, "Screens",
                  "Menu.Resign", "Resign", [this] { ClickResignConfirm(); });
    UiKit::Button(this, ask, "GameMenuPanel/ClickResignCancel", 24, 296, 576, 96, S::Secondary, "Screens",
                  "Menu.Cancel", "Cancel", [this] { ClickResignCancel(); });
    ResignConfirm->SetActive(false);
}

void GameMenuPanel::Show(const PanelArg&) {
    BasePanel::Show({});
    // Each opening starts from the menu itself, with no question left over from before.
    if (ResignConfirm) ResignConfirm->SetActive(false);
    ShowMenuCard(true);
    Layout();
    // The menu does not promise a save that the store has just refused, nor
    // one of a finished game (a review or a puzzle's solution), which leaves
    // nothing to resume.
    if (savedCaption_ && savedCaption_->text()) {
        auto& lang = Language();
        // The text is chosen anew at each Show. A finished game is tested first, so it reads as
        // over even when a save error is also set.
        savedCaption_->text()->text =
            Data().GameState == GameState::GameEnd
                ? lang.GetFromFile("Screens", "Menu.Over", "This game is over.")
            : game_.LastSaveError().empty()
                ? lang.GetFromFile("Screens", "Menu.Saved", "Your game is saved when you leave it. Starting another counts it as a loss.")
                : lang.GetFromFile("Screens", "Menu.NotSaved", "Your game could not be saved.");
    }
}

void GameMenuPanel::Layout() {
    // Visibility is settled before the count below, which reads activeSelf to choose the spacing.
    // Six buttons are always on; these four depend on the game.
    if (ResignButton) ResignButton->SetActive(game_.CanResign());
    if (FlipButton) FlipButton->SetActive(game_.CanFlipBoard());
    if (AnalyseButton) AnalyseButton->SetActive(CanAnalyse());
    if (PlayFromHereButton) PlayFromHereButton->SetActive(PlayFromHereStart().has_value());
    // More than seven buttons stand a little closer, so the card stays on
    // the screen (every button still well above a finger's width).
    const auto shown = std::count_if(buttons_.begin(), buttons_.end(), [](eng::Node* b) { return b->activeSelf(); });
    const float height = shown > 7 ? 88 : 96, step = shown > 7 ? 104 : 120;
    float y = kFirstButtonY;
    for (eng::Node* b : buttons_) {
        if (!b->activeSelf()) continue;
        b->PlaceTopLeft(24, y, 576, height);
        y += step;
    }
    // The card keeps its middle where it was with five buttons.
    const float top = 260 + (784 + kFirstButtonY - 160 - y) / 2;
    if (card_) card_->PlaceTopLeft(48, top, 624, y);
    // The shadow is a separate node and must follow the card: 2 wider on each side, starting 4
    // lower and ending 12 below it.
    if (eng::Node* shadow = node()->Find("CardShadow")) shadow->PlaceTopLeft(46, top + 4, 628, y + 8);
}

void GameMenuPanel::Hide() {
    // With the question open, one call closes just the question and brings the menu card back; a
    // second call closes the menu.
    if (ResignConfirm && ResignConfirm->activeSelf()) {
        ClickResignCancel();
        return;
    }
    BasePanel::Hide();
}

void GameMenuPanel::ClickResign() {
    // Asked again at the click, as the answer may differ from when Layout last ran.
    if (!game_.CanResign() || !ResignConfirm) return;
    ShowMenuCard(false);
    ResignConfirm->SetActive(true);
}

void GameMenuPanel::ClickResignCancel() {
    if (ResignConfirm) ResignConfirm->SetActive(false);
    ShowMenuCard(true);
}

void GameMenuPanel::ShowMenuCard(bool shown) {
    if (card_) card_->SetActive(shown);
    if (eng::Node* shadow = node()->Find("CardShadow")) shadow->SetActive(shown);
}

void GameMenuPanel::ClickResignConfirm() {
    // The question is closed and the card restored before the panel hides, so neither state
    // carries over to the next opening. The game is resigned after the menu is gone.
    if (ResignConfirm) ResignConfirm->SetActive(false);
    ShowMenuCard(true);
    BasePanel::Hide();
    game_.Resign();
}

bool GameMenuPanel::CanAnalyse() const {
    // A finished game not yet in its review, or a review not yet analysed.
    if (!analysis_) return false;
    // An active review decides alone, through the analysis; the later tests are for games not yet
    // in one.
    if (game_.Review().Active()) return analysis_->CanAnalyse();
    if (game_.CanReviewUnderWay()) return true;
    return Data().GameState == GameState::GameEnd && !game_.Reviewing();
}

void GameMenuPanel::ClickAnalyse() {
    // This also rules out a null analysis_, which is used below without a test.
    if (!CanAnalyse()) return;
    BasePanel::Hide();
    // A review has to be running before Analyse. It is opened from the game under way or from the
    // finished game, and one already active is kept as it is.
    if (game_.CanReviewUnderWay()) game_.ReviewGameUnderWay();
    else if (!game_.Review().Active()) game_.StartReview();
    analysis_->Analyse();
}

std::optional<PlayFromHerePanel::Start> GameMenuPanel::PlayFromHereStart() const {
    // The position shown in a review, or that of a game of two players under
    // way (a pasted one among them).
    const GameReview& review = game_.Review();
    if (review.Active()) {
        const auto& moves = review.Moves();
        // Takes the moves up to the position shown: at ply 3 the first three, at ply 0 none, which
        // leaves just the starting position. Ply() must not exceed the number of moves.
        return PlayFromHerePanel::Start{review.StartFen(), {moves.begin(), moves.begin() + review.Ply()}};
    }
    const GameData& gd = Data();
    if (gd.GameState != GameState::Playing || gd.IsOnePlayer || gd.IsChallenge || game_.Busy()) return std::nullopt;
    const GameReplay game = GameReplay::FromEngine(Context().Chess());
    // Without a complete replay the moves would not lead to the position on the board, so nothing
    // is offered.
    if (!game.Complete()) return std::nullopt;
    return PlayFromHerePanel::Start{game.StartFen(), game.Moves()};
}

void GameMenuPanel::ClickPlayFromHere() {
    // The start is worked out before the menu closes and handed on by value, so the next panel
    // gets the position as it stood at the click.
    std::optional<PlayFromHerePanel::Start> start = PlayFromHereStart();
    if (!start) return;
    BasePanel::Hide();
    Panels().Show(PanelType::PlayFromHerePanel, *start);
}

void GameMenuPanel::ClickFlipBoard() {
    BasePanel::Hide();
    game_.FlipBoard();
}

void GameMenuPanel::Click1playerGame() {
    AdManager::RequestInt();
    BasePanel::Hide();
    // The game being left is saved before the next panel opens, where a new one can be set up. The
    // other ways out keep this order too.
    game_.StartDataSave();
    Panels().Show(PanelType::PvEstartPanel, {});
}

void GameMenuPanel::Click2playerGame() {
    AdManager::RequestInt();
    BasePanel::Hide();
    game_.StartDataSave();
    Panels().Show(PanelType::PvPstartPanel, {});
}

void GameMenuPanel::ClickChallenge() {
    AdManager::RequestInt();
    BasePanel::Hide();
    game_.StartDataSave();
    Panels().Show(PanelType::ChallengePanel, {});
}

void GameMenuPanel::ClickBacktoHomePanel() {
    AdManager::RequestInt();
    // The home screen decides on its resume button from Data().CanRestore while it is being shown,
    // so the save has to come before that Show.
    game_.StartDataSave();
    BasePanel::Hide();
    Panels().Show(PanelType::HomePanel, {});
}

void GameMenuPanel::ClickMyGames() {
    // Like the other ways out of the game: it is saved first.
    BasePanel::Hide();
    game_.StartDataSave();
    Panels().Show(PanelType::MyGamesPanel, {});
}
