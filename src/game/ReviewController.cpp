#include "game/ReviewController.h"

#include <algorithm>
#include <exception>
#include <string>

#include "context/AppContext.h"
#include "engine/Engine.h"
#include "engine/Invariant.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "game/BoardUIMngShared.h"
#include "game/BoardView.h"
#include "game/GamePageMng.h"
#include "game/GameSession.h"
#include "game/MateLine.h"
#include "game/MoveLogCtrl.h"
#include "game/MyGameRecord.h"
#include "game/PlayerStrips.h"
#include "game/SaveScheduler.h"
#include "game/TurnController.h"
#include "localization/LanguageService.h"
#include "panelcore/AdManager.h"
#include "panelcore/PanelType.h"
#include "panelcore/PanelUIMng.h"
#include "panelcore/UiKit.h"
#include "rules/ChessMng.h"
#include "rules/Helper.h"
#include "storage/GameData.h"

using namespace boardui;

namespace {

// Game time between the moves of a puzzle's solution.
constexpr float kSolutionStep = 1.2f;

// The tiles under the review's entries, in log units, and the marked one's.
constexpr float kRowTileGap = 6, kRowTileRadius = 14;
const eng::Color kRowTile = UiKit::SurfaceRaised().WithAlpha(0.55f);
const eng::Color kMarkedRowTile = UiKit::Accent().WithAlpha(0.16f);

// A two-player game whose pieces turn to face the side to move.
bool PiecesTurn(const GameData& gd) { return !gd.IsOnePlayer && gd.IsFlip; }

void SetCaption(eng::Node* bar, const char* name, const std::string& text) {
    if (eng::Node* c = UiKit::CaptionOf(bar ? bar->Find(name) : nullptr); c && c->text()) c->text()->text = text;
}

}  // namespace

ReviewController::ReviewController(eng::SceneObject& host, const BoardNodes& nodes, AppContext& context,
                                   GameSession& session, BoardView& view, PlayerStrips& strips, TurnController& turns,
                                   SaveScheduler& saves, GameStarts starts)
    : host_(&host),
      nodes_(&nodes),
      context_(&context),
      session_(&session),
      view_(&view),
      strips_(&strips),
      turns_(&turns),
      saves_(&saves),
      starts_(std::move(starts)),
      review_(context.Chess()) {}

GamePageMng& ReviewController::Page() const { return HandedIn(page_, "the GamePageMng of ReviewController"); }

PanelUIMng& ReviewController::Panels() const { return HandedIn(panels_, "the PanelUIMng of ReviewController"); }

ChessMng& ReviewController::Chess() const { return context_->Chess(); }

GameData& ReviewController::Data() const { return context_->Data(); }

LanguageService& ReviewController::Language() const { return context_->Language(); }

std::string ReviewController::UiText(const std::string& key, const std::string& fallback) const {
    return Language().GetFromFile("UI", key, fallback);
}

void ReviewController::RedrawWholeGame(const std::function<void()>& redraw) {
    // The log's pictures are read from the engine's history: under review it
    // holds the whole game meanwhile, then the move shown again.
    const int shown = review_.Active() ? review_.Ply() : -1;
    if (shown >= 0) review_.Show(review_.Plies());
    redraw();
    if (shown >= 0) ReviewShow(shown);
}

// ---------------------------------------------------------------- the bar

void ReviewController::BindBar() {
    eng::Node* bar = nodes_->ReviewBar;
    if (!bar) return;
    const std::pair<const char*, void (ReviewController::*)()> handlers[] = {
        {"GameReview/ClickStart", &ReviewController::ClickReviewStart},
        {"GameReview/ClickBack", &ReviewController::ClickReviewBack},
        {"GameReview/ClickForward", &ReviewController::ClickReviewForward},
        {"GameReview/ClickEnd", &ReviewController::ClickReviewEnd},
        {"GameReview/ClickNewGame", &ReviewController::ClickReviewNewGame},
        {"GameReview/ClickHome", &ReviewController::ClickReviewHome},
        {"GameReview/ClickRetry", &ReviewController::ClickReviewRetry},
        {"GameReview/ClickPuzzleList", &ReviewController::ClickReviewPuzzleList},
        {"GameReview/ClickShare", &ReviewController::ClickReviewShare},
        {"GameReview/ClickMyGames", &ReviewController::ClickReviewMyGames},
    };
    for (const auto& [name, fn] : handlers) {
        eng::Node* b = bar->Find(name);
        if (!b || !b->button()) continue;
        b->button()->RemoveAllListeners();
        b->button()->AddListener([this, handler = fn] { (this->*handler)(); });
    }
}

void ReviewController::ShowReviewBar(bool shown) {
    eng::Node* bar = nodes_->ReviewBar;
    if (!bar) return;
    bar->SetActive(shown);
    if (!shown) return;
    // A puzzle's ways out are its retry and the puzzle list; a game's are a
    // new game and home. Captions in the language of now.
    // A game opened from My games goes back to the list or home.
    const bool kept = keptGame_.has_value();
    const bool puzzle = !kept && Data().IsChallenge;
    const LanguageService& lang = Language();
    if (eng::Node* b = bar->Find("GameReview/ClickNewGame")) b->SetActive(!puzzle && !kept);
    if (eng::Node* b = bar->Find("GameReview/ClickHome")) b->SetActive(!puzzle);
    if (eng::Node* b = bar->Find("GameReview/ClickMyGames")) b->SetActive(kept);
    for (const char* n : {"GameReview/ClickRetry", "GameReview/ClickPuzzleList"})
        if (eng::Node* b = bar->Find(n)) b->SetActive(puzzle);
    SetCaption(bar, "GameReview/ClickShare", lang.GetFromFile("Screens", "MyGames.Share", "Share"));
    SetCaption(bar, "GameReview/ClickMyGames", lang.GetFromFile("Screens", "Review.MyGames", "Games"));
    SetCaption(bar, "GameReview/ClickNewGame", lang.GetFromFile("Screens", "Result.NewGame", "New Game"));
    SetCaption(bar, "GameReview/ClickHome", lang.GetFromFile("Screens", "Result.Home", "Home"));
    SetCaption(bar, "GameReview/ClickRetry", lang.GetFromFile("UI", "UI.Retry", "Retry"));
    SetCaption(bar, "GameReview/ClickPuzzleList", lang.GetFromFile("Screens", "Result.PuzzleList", "All Puzzles"));
}

// ---------------------------------------------------------------- starting and ending

void ReviewController::StartReview() {
    if (!starts_.isInit() || review_.Active() || Data().GameState != GameState::GameEnd) return;
    if (!review_.Begin()) return;
    session_->BeginReview();
    EnterReview();
}

void ReviewController::ReviewGameUnderWay() {
    if (!CanReviewUnderWay() || !review_.Begin()) return;
    // The game ends here, uncounted; "Play from here" goes on from any of
    // its positions. The saved game is not offered again.
    turns_->CancelTurnTasks();
    session_->BeginReview();
    saves_->WriteRecords();
    EnterReview();
}

bool ReviewController::CanReviewUnderWay() const {
    const GameData& gd = Data();
    return starts_.isInit() && gd.GameState == GameState::Playing && !gd.IsOnePlayer && !gd.IsChallenge && !turns_->Busy() &&
           !Chess().History.empty();
}

void ReviewController::EnterReview() {
    ShowReviewBar(true);
    // A two-player game whose pieces turn ends with them facing the side that
    // moved last; the review reads from the board's own side throughout.
    if (PiecesTurn(Data())) {
        view_->StopFacing();
        if (view_->IsColumnRotated() != view_->BoardRotated()) view_->ChangeColumnOrder();
    }
    // Every row of the log becomes a button that jumps to its move, in rows
    // tall enough to tap.
    ClearReviewRows();
    Page().SetReviewRows(true);
    const auto& entries = Page().Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        eng::Node* row = entries[i]->mTransform;
        if (!row) continue;
        const int n = static_cast<int>(i) + 1;
        eng::Node* hit = row->AddChild("GameReview/ClickRow(" + std::to_string(n) + ")");
        // The whole row's height takes the tap (white's entry with its move
        // number; black's column is drawn further right than its row's box),
        // and a faint tile under the entry shows it, a gap between rows.
        constexpr float blackShift = MoveLogCtrl::ColumnPitch - MoveLogCtrl::RowStep;
        if (entries[i]->white) hit->Stretch(-(MoveLogCtrl::IndexWidth + MoveLogCtrl::IndexGap), 0, 0, 0);
        else hit->Stretch(blackShift, 0, -blackShift, 0);
        hit->SetAsFirstSibling();
        hit->AddImage().color = eng::Color::Clear();
        hit->image()->raycastTarget = true;
        eng::Node* tile = hit->AddChild("Tile");
        tile->Stretch(0, kRowTileGap, 0, kRowTileGap);
        tile->AddImage().color = kRowTile;
        tile->image()->cornerRadius = kRowTileRadius;
        tile->image()->raycastTarget = false;
        hit->AddButton().AddListener([this, n] { ReviewShow(n); });
        reviewRowButtons_.push_back(hit);
    }
    ReviewShow(review_.Plies());
}

void ReviewController::StopReview() {
    if (solutionTask_) host_->StopTask(solutionTask_);
    solutionTask_ = {};
    keptGame_.reset();
    ShowReviewBar(false);
    if (!review_.Active() && reviewRowButtons_.empty()) return;
    review_.End();
    Page().SetReviewRows(false);
    ClearReviewRows();
}

bool ReviewController::Reviewing() const { return review_.Active() || SolutionPlaying(); }

bool ReviewController::SolutionPlaying() const { return solutionTask_ && host_->IsTaskRunning(solutionTask_); }

// ---------------------------------------------------------------- showing a move

void ReviewController::ReviewShow(int ply) {
    if (!review_.Active()) return;
    // A slide still running would put its piece back where it was going.
    view_->StopShakeAll(false, false);
    const int shown = review_.Show(ply);
    view_->ClearChessBoard();
    view_->ClearRange();
    view_->InitChessPiece();
    if (PiecesTurn(Data())) view_->FlipPiecesNow(!view_->BoardRotated());
    view_->UpdateBoardMarks();
    view_->PiecesInactive();
    const std::vector<Move>& moves = review_.Moves();
    session_->CountCapturedBy({moves.begin(), moves.begin() + shown});
    strips_->ShowCaptured();
    MarkReviewRow();
}

std::optional<int> ReviewController::ReviewRow() const {
    if (markedRow_ < 0) return std::nullopt;
    return markedRow_ + 1;
}

void ReviewController::MarkReviewRow() {
    const auto& entries = Page().Entries();
    auto text = [&](int row) -> eng::Text* {
        if (row < 0 || row >= static_cast<int>(entries.size())) return nullptr;
        return entries[static_cast<std::size_t>(row)]->Log;
    };
    auto tile = [&](int row) -> eng::Image* {
        if (row < 0 || row >= static_cast<int>(entries.size())) return nullptr;
        const eng::Node* n = entries[static_cast<std::size_t>(row)]->mTransform;
        eng::Node* hit = n ? n->Find("GameReview/ClickRow(" + std::to_string(row + 1) + ")") : nullptr;
        eng::Node* t = hit ? hit->Find("Tile") : nullptr;
        return t ? t->image() : nullptr;
    };
    if (eng::Text* t = text(markedRow_)) {
        t->color = markedRowColor_;
        t->bold = false;
    }
    if (eng::Image* i = tile(markedRow_)) i->color = kRowTile;
    markedRow_ = -1;
    if (!review_.Active()) return;
    if (review_.Ply() == 0) {
        // At the start the list shows its first rows.
        if (eng::Node* content = Page().MoveLogContent) content->anchoredPosition.y = 0;
        return;
    }
    const int row = review_.Ply() - 1;
    if (row >= static_cast<int>(entries.size())) return;
    // The log scrolls so that the row stands in its window; there the entry
    // has its parts (an entry far from the view lets them go).
    MoveLogCtrl* entry = entries[static_cast<std::size_t>(row)];
    eng::Node* content = Page().MoveLogContent;
    eng::Node* node = entry->mTransform;
    if (content && node) {
        const float height = content->sizeDelta.y;
        const float most = std::max(0.0f, height - Page().ViewHeight);
        const float top = -node->anchoredPosition.y - Page().ViewHeight / 2;
        content->anchoredPosition.y = std::clamp(top, 0.0f, most);
    }
    entry->KeepNearView();
    eng::Text* t = text(row);
    if (!t) return;
    markedRow_ = row;
    if (eng::Image* i = tile(row)) i->color = kMarkedRowTile;
    markedRowColor_ = t->color;
    t->color = UiKit::Accent();
    t->bold = true;
}

void ReviewController::ClearReviewRows() {
    for (eng::Node* n : reviewRowButtons_) eng::Node::Destroy(n);
    reviewRowButtons_.clear();
    MarkReviewRow();
    // The log shows its end again.
    if (eng::Node* content = Page().MoveLogContent)
        content->anchoredPosition.y = std::max(0.0f, content->sizeDelta.y - Page().ViewHeight);
}

// ---------------------------------------------------------------- the bar's buttons

void ReviewController::ClickReviewStart() { ReviewShow(0); }

void ReviewController::ClickReviewBack() { ReviewShow(review_.Ply() - 1); }

void ReviewController::ClickReviewForward() { ReviewShow(review_.Ply() + 1); }

void ReviewController::ClickReviewEnd() { ReviewShow(review_.Plies()); }

void ReviewController::ReviewKeys() {
    eng::Engine* engine = eng::Engine::Current();
    if (!engine) return;
    const std::pair<eng::NavKey, const char*> keys[] = {
        {eng::NavKey::Left, "GameReview/ClickBack"},
        {eng::NavKey::Right, "GameReview/ClickForward"},
        {eng::NavKey::Home, "GameReview/ClickStart"},
        {eng::NavKey::End, "GameReview/ClickEnd"},
    };
    for (const auto& [key, name] : keys) {
        if (!engine->KeyDown(key) || !nodes_->ReviewBar) continue;
        // Nothing happens under a menu or a notice that covers the bar.
        eng::Node* button = nodes_->ReviewBar->Find(name);
        eng::Vec2 point;
        if (!button || !button->button() || !engine->TapPointFor(button, &point)) continue;
        button->button()->Invoke();
    }
}

void ReviewController::ClickReviewNewGame() {
    const GameData& d = Data();
    starts_.newGame(d.Difficulty(), d.PlayerColor(), d.TimerSetting(), d.AddTimeSetting(), d.IsOnePlayer);
}

void ReviewController::ClickReviewHome() {
    AdManager::RequestInt();
    StopReview();
    Panels().Show(PanelType::HomePanel, {});
}

void ReviewController::ClickReviewRetry() {
    AdManager::RequestInt();
    std::string fen;
    try {
        fen = Helper::GetChallengeFEN(Data().ChallengeID);
    } catch (const std::exception&) {
        return;  // logged by GetChallengeFEN; the review stays
    }
    starts_.puzzle(fen);
}

void ReviewController::ClickReviewPuzzleList() {
    AdManager::RequestInt();
    StopReview();
    Panels().Show(PanelType::ChallengePanel, {});
}

// ---------------------------------------------------------------- a puzzle's solution

void ReviewController::ShowSolution() {
    const GameData& gd = Data();
    if (!starts_.isInit() || !gd.IsChallenge || gd.GameState != GameState::GameEnd) return;
    std::string fen;
    try {
        fen = Helper::GetChallengeFEN(gd.ChallengeID);
    } catch (const std::exception&) {
        return;
    }
    std::vector<Move> line = FindMateLine(fen, gd.ChallengeMovecount);
    if (line.empty()) {
        eng::Log::Error("no mate in " + std::to_string(gd.ChallengeMovecount) + " found for puzzle " +
                        std::to_string(gd.ChallengeID));
        return;
    }
    turns_->StopSearchNow();
    turns_->CancelTurnTasks();
    StopReview();
    if (!session_->BeginSolution(fen)) return;
    Page().DeleteAllLog();
    view_->StopShakeAll(false, false);
    view_->ClearChessBoard();
    view_->ClearRange();
    view_->InitChessPiece();
    view_->UpdateBoardMarks();
    view_->PiecesInactive();
    strips_->ShowCaptured();
    eng::Log::Info("solution: " + std::to_string(line.size()) + " moves");
    solutionTask_ = host_->StartTask(PlaySolution(std::move(line)));
}

eng::Task ReviewController::PlaySolution(std::vector<Move> line) {
    const std::string start = Chess().GenerateFEN();
    for (const Move& m : line) {
        co_await eng::WaitForSeconds(kSolutionStep);
        view_->PlayMoveOnBoard(m);
        view_->PiecesInactive();
    }
    co_await eng::WaitForSeconds(kMoveTime + 0.2f);
    // The mate stands; the review bar lets the line be stepped through.
    if (review_.Begin(start, line)) EnterReview();
}

// ---------------------------------------------------------------- a game kept in My games

bool ReviewController::ReviewKeptGame(const MyGame& game) {
    const std::vector<Move> moves = MyGameMoves(game);
    if (moves.size() != game.moves.size()) return false;
    starts_.init();
    // A game in play was saved by the menu that led here; its pending move
    // save goes first, and no search may go on over the review.
    saves_->FlushMoveSave();
    turns_->StopSearchNow();
    turns_->CancelTurnTasks();
    StopReview();
    // Over for the review's time, so nothing is played, counted or saved as a
    // snapshot; CanRestore and the settings stay as they were, so the saved
    // game is still offered on the home screen.
    Data().GameState = GameState::GameEnd;
    Page().DeleteAllLog();
    if (!Chess().GameStart(game.startFen)) return false;
    for (const Move& m : moves) {
        Chess().ExecuteMove(m, false);
        view_->ShowGameLog(m);
    }
    // The strips name the kept game's sides, not the settings'.
    const std::string player = UiText("Play.Player", "Player");
    const std::string com = UiText("Play.COM", "Computer");
    std::string white = player, black = com;
    if (game.opponent == MyGame::Opponent::TwoPlayers) {
        white = player + " 1";
        black = player + " 2";
    } else if (!game.playerWhite) {
        std::swap(white, black);
    }
    keptGame_ = game;  // before the strips are laid out: a kept game's strips are not turned
    strips_->ShowPlayers();
    PlayerStrips::SetText(nodes_->Player1, white);
    PlayerStrips::SetText(nodes_->Player2, black);
    if (nodes_->PvETransform) nodes_->PvETransform->SetActive(false);
    if (nodes_->PvPTransform) nodes_->PvPTransform->SetActive(true);
    std::string clock = MyGameClockText(game);
    if (clock.empty()) clock = "——";
    PlayerStrips::SetText(nodes_->TimerUI1, clock);
    PlayerStrips::SetText(nodes_->TimerUI2, clock);
    view_->BoardRotate(game.opponent != MyGame::Opponent::TwoPlayers && !game.playerWhite);
    if (!review_.Begin(game.startFen, moves)) {
        keptGame_.reset();
        return false;
    }
    EnterReview();
    eng::Log::Info("my games: a kept game opened in the review");
    return true;
}

void ReviewController::ClickReviewShare() {
    std::optional<MyGame> game = keptGame_ ? keptGame_ : session_->RecordedGame();
    if (!game) {
        if (!review_.Active()) return;
        // A review whose game was not kept (a puzzle's solution): as it stands.
        game = MyGameOf(Chess(), Data(), GameEndInfo::Win, 0);
    }
    Panels().Show(PanelType::SharePanel, *game);
}

void ReviewController::ClickReviewMyGames() {
    StopReview();
    Panels().Show(PanelType::HomePanel, {});
    Panels().Show(PanelType::MyGamesPanel, {});
}
