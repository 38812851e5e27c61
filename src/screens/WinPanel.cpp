/*
 * Shows how a game or puzzle ended on a card over the dimmed board, and turns the player's next
 * choice into a call on the game page or another panel. Awake builds every node; Show then ends
 * any peeking and hands the end reason to Init. Init has the buttons laid out, gets an icon number
 * and two texts from GameResult or PuzzleResult, and uses that one number for picture, sound and
 * title colour. The result is worked out from the live game data and the side to move, so it has
 * to be read before another game replaces them.
 */
#include "screens/WinPanel.h"

#include <algorithm>

#include "context/AppContext.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Tween.h"
#include "game/AnalysisView.h"
#include "game/GameActions.h"
#include "localization/LanguageService.h"
#include "localization/TextFormat.h"
#include "panelcore/AdManager.h"
#include "panelcore/PanelUIMng.h"
#include "panelcore/UiKit.h"
#include "resources/AudioMng.h"
#include "screens/ChallengePanel.h"
#include "storage/GameData.h"
#include "storage/GameEndInfo.h"

namespace {

// Where the card starts, and its smallest height; LayoutButtons makes it taller when more than two
// buttons are shown.
constexpr float kCardY = 260, kCardH = 760;
// The first button's top within the card; each further button lies 96 + 16 = 112 lower.
constexpr float kFirstButtonY = 520, kButtonH = 96, kButtonGap = 16;

}  // namespace

WinPanel::WinPanel(GameActions& game, AnalysisView* analysis, AudioMng* audio)
    : BasePanel(PanelType::WinPanel, "WinPanel"), game_(game), analysis_(analysis), audio_(audio) {}

// Builds the nodes with no result in them. The result pictures and the peek hint start hidden; the
// buttons get their final places and visibility from LayoutButtons.
void WinPanel::Awake() {
    eng::Node* root = node();
    UiKit::Dim(root);
    // A tap on the dimmed board (around the card) puts the result aside.
    auto* board = UiKit::Box(root, "WinPanel/ClickBoard", 0, 0, 720, 1280);
    // The negative insets carry the tap area past the panel's own edges.
    board->Stretch(0, -240, 0, -240);
    // Invisible, but it gives the button an area that can be hit.
    board->AddImage().color = eng::Color::Clear();
    board->AddButton().AddListener([this] { ClickBoard(); });
    peekHint_ = UiKit::Rect(root, "PeekHint", 150, 1090, 420, 64, UiKit::BackgroundDeep().WithAlpha(0.85f), 32);
    // The hint lies over the tap area, so it lets taps through; otherwise a tap on the hint itself
    // would not bring the result back.
    peekHint_->image()->raycastTarget = false;
    UiKit::Caption(this, peekHint_, "Text", 0, 0, 420, 64, "Screens", "Result.PeekHint", "Tap to see the result",
                   UiKit::CaptionSize, false, UiKit::TextPrimary());
    peekHint_->SetActive(false);
    card_ = UiKit::Card(root, "Card", 48, kCardY, 624, kCardH);
    UiKit::Button(this, card_, "WinPanel/ClickShowBoard", 448, 16, 160, 56, UiKit::Style::Ghost, "Screens",
                  "Result.Board", "Board", [this] { ClickBoard(); });
    // The four result pictures share one place at the top of the card.
    const char* names[4] = {"Win", "Draw", "Lose", "TimeOut"};
    // The order win, draw, loss, time out is shared by the names, tints, files and glyphs here, by
    // the icon numbers of GameResult and PuzzleResult, and by the sounds in PlayGameEndSound. A
    // change in one needs the same change in the others.
    const eng::Color tints[4] = {UiKit::Positive(), UiKit::Accent(), UiKit::Danger(), UiKit::Accent()};
    for (int i = 0; i < 4; ++i) {
        auto* holder = UiKit::Box(card_, std::string("Icon") + names[i], 192, 40, 240, 240);
        const char* files[4] = {"ResultWin", "ResultDraw", "ResultLoss", "ResultTimeOut"};
        auto sprite = eng::Resources::LoadSprite(std::string("Textures/UI/") + files[i]);
        if (sprite) {
            auto& img = holder->AddImage();
            img.sprite = sprite;
            img.preserveAspect = true;
            img.raycastTarget = false;
        } else {
            // Without the picture: a coloured disc with a symbol.
            const char* glyphs[4] = {"\xE2\x99\x9A", "\xC2\xBD", "\xE2\x9C\x97", "\xE2\x8F\xB1"};
            auto* disc = UiKit::Rect(holder, "Disc", 20, 20, 200, 200, tints[i], 100);
            UiKit::Label(disc, "Glyph", 0, 0, 200, 200, glyphs[i], 110, true, UiKit::OnAccent());
        }
        holder->SetActive(false);
        // Stored whether the picture was loaded or the disc took its place, so InitWinIcon need
        // not know which it is.
        WinIcon[static_cast<size_t>(i)] = holder;
    }
    WinInfo = UiKit::Label(card_, "WinInfo", 24, 300, 576, 72, "", UiKit::TitleSize - 8, true);
    PlayerInfo = UiKit::Label(card_, "PlayerInfo", 24, 384, 576, 104, "", UiKit::BodySize, false,
                              UiKit::TextSecondary());
    PlayerInfo->text()->vAlign = eng::VAlign::Top;
    using S = UiKit::Style;
    // Several buttons share a starting place, such as New Game, Retry and Next Puzzle at y 520.
    // That is harmless because LayoutButtons hides them all and places only the chosen ones.
    NewGameButton = UiKit::Button(this, card_, "WinPanel/ClickNewGame", 24, 520, 576, 96, S::Primary, "Screens",
                                  "Result.NewGame", "New Game", [this] { ClickNewGame(); });
    RematchButton = UiKit::Button(this, card_, "WinPanel/ClickRematch", 24, 632, 576, 96, S::Secondary, "Screens",
                                  "Result.Rematch", "Rematch", [this] { ClickRematch(); });
    MainMenuButton = UiKit::Button(this, card_, "WinPanel/ClickMainMenu", 24, 632, 576, 96, S::Secondary, "Screens",
                                   "Result.Home", "Home", [this] { ClickMainMenu(); });
    TryUndoButton = UiKit::Button(this, card_, "WinPanel/ClickRetry", 24, 520, 576, 96, S::Primary, "UI", "UI.Retry",
                                  "Retry", [this] { ClickRetry(); });
    OkButton = UiKit::Button(this, card_, "WinPanel/ClickOK", 24, 632, 576, 96, S::Secondary, "Screens",
                             "Result.PuzzleList", "All Puzzles", [this] { ClickOK(); });
    ReviewButton = UiKit::Button(this, card_, "WinPanel/ClickReview", 24, 744, 576, 96, S::Secondary, "Screens",
                                 "Result.Review", "Review", [this] { ClickReview(); });
    AnalyseButton = UiKit::Button(this, card_, "WinPanel/ClickAnalyse", 24, 856, 576, 96, S::Secondary, "Screens",
                                  "Result.Analyse", "Analyse", [this] { ClickAnalyse(); });
    NextPuzzleButton = UiKit::Button(this, card_, "WinPanel/ClickNextPuzzle", 24, 520, 576, 96, S::Primary,
                                     "Screens", "Result.NextPuzzle", "Next Puzzle", [this] { ClickNextPuzzle(); });
    SolutionButton = UiKit::Button(this, card_, "WinPanel/ClickShowSolution", 24, 632, 576, 96, S::Secondary,
                                   "Screens", "Result.ShowSolution", "Show Solution", [this] { ClickShowSolution(); });
}

// Hides every button first, then stacks the given ones from the top of the button area. A button
// added to the panel must join the list below too, or it would stay visible from one result to the
// next.
void WinPanel::LayoutButtons(const std::vector<eng::Node*>& buttons) {
    for (eng::Node* b : {NewGameButton, RematchButton, MainMenuButton, TryUndoButton, OkButton, ReviewButton,
                         AnalyseButton, NextPuzzleButton, SolutionButton})
        if (b) b->SetActive(false);
    float y = kFirstButtonY;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        eng::Node* b = buttons[i];
        // A null entry takes up no row.
        if (!b) continue;
        b->SetActive(true);
        b->PlaceTopLeft(24, y, 576, kButtonH);
        UiKit::SetStyle(b, i == 0 ? UiKit::Style::Primary : UiKit::Style::Secondary);
        y += kButtonH + kButtonGap;
    }
    // Two buttons fit the card as it was first drawn; each more makes it
    // taller downwards.
    const float height = std::max(kCardH, y - kButtonGap + 32);
    if (card_) card_->PlaceTopLeft(48, kCardY, 624, height);
    // The shadow is a node of its own beside the card, so it has to follow the card's size: 2
    // wider on each side, 4 lower and 8 taller.
    if (eng::Node* shadow = node()->Find("CardShadow")) shadow->PlaceTopLeft(46, kCardY + 4, 628, height + 8);
}

// Takes the end reason from the argument; one that holds no GameEndInfo is shown as a draw.
void WinPanel::Show(const PanelArg& info) {
    BasePanel::Show({});
    // A panel hidden while peeking would otherwise open again with its card still out of sight.
    SetPeeking(false);
    const GameEndInfo* end = std::get_if<GameEndInfo>(&info);
    Init(end ? *end : GameEndInfo::Draw);
    // The card rises over the dimmed board.
    if (card_) {
        // Read after Init, whose button layout has just put the card in its final place; the card
        // starts 120 below that and moves up to it.
        const eng::Vec2 at = card_->anchoredPosition;
        card_->anchoredPosition = at - eng::Vec2{0, 120};
        eng::Tweens::MoveAnchored(card_, at, 0.3f)->SetEase(eng::Ease::OutCubic)->SetUpdate(true);
    }
}

void WinPanel::Register() { RegisterNotClosable(); }

// The arguments are the text file, the key and the English wording, as in "UI", "GameEnd.Draw",
// "Draw Game".
std::string WinPanel::GetText(const std::string& text1, const std::string& text2, const std::string& text3) const {
    return Language().GetFromFile(text1, text2, text3);
}

// Works from whose turn it is at the end: after a checkmate or a time-out, the side to move is the
// one that lost. It only fills in the texts and returns the icon number, and leaves the buttons to
// Init.
int WinPanel::GameResult(GameEndInfo info, std::string& title, std::string& detail) const {
    const GameData& data = Data();
    const ChessMng& chess = Context().Chess();
    const bool playerToMove = data.IsPlayerRound(chess);
    const bool whiteToMove = GameData::CurPlayer(chess);
    // Names the side that is not to move. With White to move, a game of two players goes to Player
    // 2; against the computer, the player's own turn means that the computer wins.
    auto winner = [&] {
        if (data.IsOnePlayer)
            return playerToMove ? GetText("UI", "GameEnd.COMWins", "Computer Wins !")
                                : GetText("UI", "GameEnd.YouWins", "You Win !");
        return whiteToMove ? GetText("UI", "GameEnd.Player2Wins", "Player 2 Wins !")
                           : GetText("UI", "GameEnd.Player1Wins", "Player 1 Wins !");
    };
    const std::string drawTitle = GetText("UI", "GameEnd.Draw", "Draw Game");
    // The draw picture is the default, so the drawn endings below set only their texts.
    int icon = 1;
    switch (info) {
        case GameEndInfo::Win:
            // The loss picture is only for a player mated by the computer. Between two players a
            // mate shows the win picture, whichever side gave it.
            icon = data.IsOnePlayer && playerToMove ? 2 : 0;
            title = GetText("UI", "GameEnd.Checkmate", "Checkmate !");
            detail = winner();
            break;
        case GameEndInfo::TimeOut:
            // The clock picture is used whoever ran out of time; only the detail line tells who
            // won.
            icon = 3;
            title = GetText("UI", "GameEnd.TimeOut", "Time Out !");
            detail = winner();
            break;
        case GameEndInfo::Stalemate:
            title = drawTitle;
            detail = GetText("UI", "GameEnd.Stalemate", "Draw by Stalemate");
            break;
        case GameEndInfo::InsufficientMaterial:
            title = drawTitle;
            detail = GetText("UI", "GameEnd.InsufficientMaterial", "Draw by Insufficient Material");
            break;
        case GameEndInfo::ThreefoldRepeat:
            title = drawTitle;
            detail = GetText("UI", "GameEnd.Threefold", "Draw by Threefold");
            break;
        case GameEndInfo::FiftyRoundDraw:
            title = drawTitle;
            detail = GetText("UI", "GameEnd.FiftyMove", "Draw by Fifty-move rule");
            break;
        case GameEndInfo::Resign: {
            // A loss for the player against the computer; in a game of
            // two players the other side wins.
            const bool white = data.ResigningSide(whiteToMove);
            icon = data.IsOnePlayer ? 2 : 0;
            // Against the computer only the player resigns: it says so in the
            // player's words.
            title = data.IsOnePlayer ? GetText("UI", "GameEnd.YouResigned", "You resigned")
                                     : GetText("UI", "GameEnd.Resign", "Game resigned");
            const std::string side =
                white ? GetText("Screens", "Setup.White", "White") : GetText("Screens", "Setup.Black", "Black");
            detail = FormatNumbered(GetText("UI", "GameEnd.Resigned", "{0} resigned"), {side});
            break;
        }
        case GameEndInfo::Draw:
        // An ordinary game has no failure of its own, so Fail reads as a plain draw.
        case GameEndInfo::Fail:
            title = drawTitle;
            detail = drawTitle;
            break;
    }
    return icon;
}

// Unlike GameResult, this one also lays out the buttons and sets nextPuzzle_, because both depend
// on whether the puzzle was solved.
int WinPanel::PuzzleResult(GameEndInfo info, std::string& title, std::string& detail) {
    const GameData& data = Data();
    const int id = data.ChallengeID;
    // A win counts as solved only when it is not the player's turn, that is, when the player gave
    // the mate.
    if (info == GameEndInfo::Win && !data.IsPlayerRound(Context().Chess())) {
        // Levels run on from the first group to the second: id 105 is level 6, id 109 level 10, id
        // 200 level 11 and id 203 level 14.
        const int level = id < 200 ? id % 100 + 1 : id % 100 + 11;
        const std::string kind = id < 200 ? GetText("UI", "Challenge.OneMoveDown", "One Move")
                                          : GetText("UI", "Challenge.TwoMoveDown", "Two Move");
        title = GetText("UI", "GameEnd.ChallengeComplete", "Challenge Completed !");
        detail = FormatNumbered(GetText("UI", "GameEnd.ChallengeDesc", "You solved for Challenge: Lvl.{0} {1}"),
                                {std::to_string(level), kind});
        // The next puzzle to solve leads; retry and the list follow.
        nextPuzzle_ = ChallengePanel::FirstUnsolvedOpen(Players());
        // 0 means there is no open puzzle left to solve, and then Retry takes the lead.
        if (nextPuzzle_) LayoutButtons({NextPuzzleButton, TryUndoButton, OkButton});
        else LayoutButtons({TryUndoButton, OkButton});
        return 0;
    }
    // Every other ending is shown as a failed puzzle. Fail is the expected one; anything else,
    // even a win with the player to move, is logged as well.
    if (info != GameEndInfo::Fail) eng::Log::Error(std::string("Wrong GameEndInfo: ") + GameEndInfoName(info));
    title = GetText("UI", "GameEnd.ChallengeFail", "Keep it Up !");
    detail = FormatNumbered(GetText("UI", "GameEnd.ChallengeFailDesc",
                                    "Challenge failed, but you can do better with more practice :)"),
                            {});
    LayoutButtons({TryUndoButton, SolutionButton, OkButton});
    return 2;
}

// Fills the whole screen for one result. The order matters: the buttons of an ordinary game are
// laid out first, as the row shared by Review and Analyse is taken from that layout, while a
// puzzle's buttons are laid out inside PuzzleResult.
void WinPanel::Init(GameEndInfo info) {
    GameData& data = Data();
    const bool challenge = data.IsChallenge;
    // Cleared for each result, so a puzzle found earlier cannot be opened from a later screen.
    nextPuzzle_ = 0;
    // Against the computer, a rematch beside the new game: the same level and
    // clock, the colours swapped.
    if (!challenge && Data().IsOnePlayer)
        LayoutButtons({NewGameButton, RematchButton, MainMenuButton, ReviewButton});
    else if (!challenge)
        LayoutButtons({NewGameButton, MainMenuButton, ReviewButton});
    // The analysis shares the review's row: both look back over the game.
    if (!challenge && ReviewButton && AnalyseButton) {
        // Anchored positions grow upwards while PlaceTopLeft counts downwards, hence the sign.
        // With four buttons Review is at y 856. The row is then split into two halves of 280 with
        // a gap of 16, so Analyse adds nothing to the card's height.
        const float y = -ReviewButton->anchoredPosition.y;
        ReviewButton->PlaceTopLeft(24, y, 280, kButtonH);
        AnalyseButton->SetActive(true);
        AnalyseButton->PlaceTopLeft(320, y, 280, kButtonH);
        UiKit::SetStyle(AnalyseButton, UiKit::Style::Secondary);
    }

    std::string title, detail;
    const int icon = challenge ? PuzzleResult(info, title, detail) : GameResult(info, title, detail);
    // The hidden OK button's label follows the result; the puzzle OK button
    // leads to the puzzle list and says so.
    if (auto* c = UiKit::CaptionOf(OkButton); c && c->text()) {
        if (challenge) c->text()->text = GetText("Screens", "Result.PuzzleList", "All Puzzles");
        else if (info == GameEndInfo::Win) c->text()->text = GetText("UI", "UI.OK", "OK");
        else c->text()->text = GetText("UI", "UI.Retry", "Retry");
    }
    InitWinIcon(icon);
    PlayGameEndSound(icon);
    iconIndex_ = icon;
    if (WinInfo) WinInfo->text()->text = title;
    if (PlayerInfo) PlayerInfo->text()->text = detail;
    // Green for a win and red for a loss; a draw and a time-out keep the neutral text colour.
    if (WinInfo)
        WinInfo->text()->color = icon == 0 ? UiKit::Positive() : icon == 2 ? UiKit::Danger() : UiKit::TextPrimary();
}

// Shows one picture and hides the rest; an index outside 0 to 3 hides all four.
void WinPanel::InitWinIcon(int index) {
    for (size_t i = 0; i < WinIcon.size(); ++i)
        if (WinIcon[i]) WinIcon[i]->SetActive(static_cast<int>(i) == index);
}

void WinPanel::PlayGameEndSound(int index) {
    // By icon number: win, draw, loss, time out.
    static constexpr std::array<SoundType, 4> kSounds{SoundType::Win, SoundType::Draw, SoundType::Lose,
                                                      SoundType::TimeOut};
    if (!audio_ || index < 0 || index >= static_cast<int>(kSounds.size())) return;
    audio_->PlayAudio(kSounds[static_cast<size_t>(index)]);
}

// Read back from the label, so it is what the screen shows, and empty while there is no label.
std::string WinPanel::Title() const { return WinInfo && WinInfo->text() ? WinInfo->text()->text : ""; }

std::string WinPanel::Detail() const { return PlayerInfo && PlayerInfo->text() ? PlayerInfo->text()->text : ""; }

void WinPanel::ReloadGame() {
    const int id = Data().ChallengeID;
    // The hundreds pick the folder and the rest the file, with no leading zero: id 205 loads
    // "ChallengeData/2/5".
    const std::string path = "ChallengeData/" + std::to_string(id / 100) + "/" + std::to_string(id % 100);
    auto text = eng::Resources::LoadText(path);
    if (!text) {
        eng::Log::Error("Load text error in : " + path);
        return;
    }
    game_.StartChallengeGame(*text);
}

void WinPanel::ClickBoard() { SetPeeking(!peeking_); }

// While peeking, a request to close only brings the result back and answers true; otherwise it
// answers false and changes nothing.
bool WinPanel::CloseQuestion() {
    if (!peeking_) return false;
    SetPeeking(false);
    return true;
}

// Changes only what is visible. The panel itself stays active, so its tap area goes on working
// while the card is hidden.
void WinPanel::SetPeeking(bool peeking) {
    peeking_ = peeking;
    eng::Node* root = node();
    if (!root) return;
    // The board shows through while peeking; the whole screen still takes the
    // tap that brings the result back.
    const eng::Color dim = peeking ? eng::Color::Clear() : eng::Color(0, 0, 0, 0.6f);
    if (root->image()) root->image()->color = dim;
    // These strips are coloured together with the root; left out, they would stay dark around a
    // clear board.
    for (const char* bleed : {"BleedTop", "BleedBottom"})
        if (eng::Node* n = root->Find(bleed); n && n->image()) n->image()->color = dim;
    if (card_) card_->SetActive(!peeking);
    if (eng::Node* shadow = root->Find("CardShadow")) shadow->SetActive(!peeking);
    if (peekHint_) peekHint_->SetActive(peeking);
}

void WinPanel::ClickNewGame() {
    Hide();
    const GameData& d = Data();
    // Repeats the settings of the finished game, colour included, which are still in the game data
    // at this point.
    game_.StartNewGame(d.Difficulty(), d.PlayerColor(), d.TimerSetting(), d.AddTimeSetting(), d.IsOnePlayer);
}

void WinPanel::ClickRematch() {
    Hide();
    const GameData& d = Data();
    // Always against the computer, since Init offers Rematch only in such a game.
    game_.StartNewGame(d.Difficulty(), !d.PlayerColor(), d.TimerSetting(), d.AddTimeSetting(), true);
}

void WinPanel::ClickMainMenu() {
    AdManager::RequestInt();
    Hide();
    Panels().Show(PanelType::HomePanel, {});
}

void WinPanel::ClickRetry() {
    AdManager::RequestInt();
    // The puzzle is found by the ChallengeID still held in the game data, so no id has to be
    // passed.
    ReloadGame();
    Hide();
}

void WinPanel::ClickReview() {
    Hide();
    game_.StartReview();
}

void WinPanel::ClickAnalyse() {
    Hide();
    game_.StartReview();
    // Comes after StartReview, because the analysis works on the review that call opens.
    if (analysis_) analysis_->Analyse();
}

void WinPanel::ClickNextPuzzle() {
    if (!nextPuzzle_) return;
    AdManager::RequestInt();
    auto* list = Panels().GetPanelAs<ChallengePanel>(PanelType::ChallengePanel);
    // If the puzzle cannot be loaded, the result stays open and the list's selection is unchanged;
    // both move on only after a successful load.
    if (!list || !list->LoadLocalChallenge(nextPuzzle_)) return;
    list->selectIndex = nextPuzzle_;
    Hide();
}

void WinPanel::ClickShowSolution() {
    // Hidden first, so that the board is in view when the solution is played on it.
    Hide();
    game_.ShowSolution();
}

void WinPanel::ClickOK() {
    AdManager::RequestInt();
    Hide();
    Panels().Show(PanelType::ChallengePanel, {});
}
