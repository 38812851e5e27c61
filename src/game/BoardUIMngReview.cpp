// BoardUIMng: looking back over a finished game (the review bar, the log's
// rows as buttons, the position after a chosen move) and a failed puzzle's
// solution played on the board.
#include <algorithm>
#include <exception>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "game/BoardUIMng.h"
#include "game/GamePageMng.h"
#include "game/MateLine.h"
#include "game/MoveLogCtrl.h"
#include "game/PieceUI.h"
#include "localization/LanguageService.h"
#include "panelcore/AdManager.h"
#include "panelcore/PanelType.h"
#include "panelcore/PanelUIMng.h"
#include "panelcore/UiKit.h"
#include "rules/ChessMng.h"
#include "rules/Helper.h"
#include "storage/GameData.h"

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

// ---------------------------------------------------------------- the bar

void BoardUIMng::BindReviewBar() {
    eng::Node* bar = nodes_.ReviewBar;
    if (!bar) return;
    const std::pair<const char*, void (BoardUIMng::*)()> handlers[] = {
        {"GameReview/ClickStart", &BoardUIMng::ClickReviewStart},
        {"GameReview/ClickBack", &BoardUIMng::ClickReviewBack},
        {"GameReview/ClickForward", &BoardUIMng::ClickReviewForward},
        {"GameReview/ClickEnd", &BoardUIMng::ClickReviewEnd},
        {"GameReview/ClickNewGame", &BoardUIMng::ClickReviewNewGame},
        {"GameReview/ClickHome", &BoardUIMng::ClickReviewHome},
        {"GameReview/ClickRetry", &BoardUIMng::ClickReviewRetry},
        {"GameReview/ClickPuzzleList", &BoardUIMng::ClickReviewPuzzleList},
        {"GameReview/ClickShare", &BoardUIMng::ClickReviewShare},
        {"GameReview/ClickMyGames", &BoardUIMng::ClickReviewMyGames},
    };
    for (const auto& [name, fn] : handlers) {
        eng::Node* b = bar->Find(name);
        if (!b || !b->button()) continue;
        b->button()->RemoveAllListeners();
        b->button()->AddListener([this, handler = fn] { (this->*handler)(); });
    }
}

void BoardUIMng::ShowReviewBar(bool shown) {
    eng::Node* bar = nodes_.ReviewBar;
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

void BoardUIMng::StartReview() {
    if (!isInit_ || review_.Active() || Data().GameState != GameState::GameEnd) return;
    if (!review_.Begin()) return;
    session_.BeginReview();
    EnterReview();
}

void BoardUIMng::ReviewGameUnderWay() {
    if (!CanReviewUnderWay() || !review_.Begin()) return;
    // The game ends here, uncounted; "Play from here" goes on from any of
    // its positions. The saved game is not offered again.
    turns_.CancelTurnTasks();
    session_.BeginReview();
    saves_.WriteRecords();
    EnterReview();
}

bool BoardUIMng::CanReviewUnderWay() const {
    const GameData& gd = Data();
    return isInit_ && gd.GameState == GameState::Playing && !gd.IsOnePlayer && !gd.IsChallenge && !Busy() &&
           !chessMng->History.empty();
}

void BoardUIMng::EnterReview() {
    ShowReviewBar(true);
    // A two-player game whose pieces turn ends with them facing the side that
    // moved last; the review reads from the board's own side throughout.
    if (PiecesTurn(Data())) {
        view_.StopFacing();
        if (IsColumnRotated() != BoardRotated()) ChangeColumnOrder();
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

void BoardUIMng::StopReview() {
    if (solutionTask_) StopTask(solutionTask_);
    solutionTask_ = {};
    keptGame_.reset();
    ShowReviewBar(false);
    if (!review_.Active() && reviewRowButtons_.empty()) return;
    review_.End();
    Page().SetReviewRows(false);
    ClearReviewRows();
}

bool BoardUIMng::Reviewing() const { return review_.Active() || SolutionPlaying(); }

bool BoardUIMng::SolutionPlaying() const { return solutionTask_ && IsTaskRunning(solutionTask_); }

// ---------------------------------------------------------------- showing a move

void BoardUIMng::ReviewShow(int ply) {
    if (!review_.Active()) return;
    // A slide still running would put its piece back where it was going.
    StopShakeAll(false, false);
    const int shown = review_.Show(ply);
    ClearChessBoard();
    ClearRange();
    InitChessPiece();
    if (PiecesTurn(Data())) FlipPiecesNow(!BoardRotated());
    UpdateBoardMarks();
    PiecesInactive();
    const std::vector<Move>& moves = review_.Moves();
    session_.CountCapturedBy({moves.begin(), moves.begin() + shown});
    UpdateCapturedLog();
    MarkReviewRow();
}

std::optional<int> BoardUIMng::ReviewRow() const {
    if (markedRow_ < 0) return std::nullopt;
    return markedRow_ + 1;
}

void BoardUIMng::MarkReviewRow() {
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

void BoardUIMng::ClearReviewRows() {
    for (eng::Node* n : reviewRowButtons_) eng::Node::Destroy(n);
    reviewRowButtons_.clear();
    MarkReviewRow();
    // The log shows its end again.
    if (eng::Node* content = Page().MoveLogContent)
        content->anchoredPosition.y = std::max(0.0f, content->sizeDelta.y - Page().ViewHeight);
}

// ---------------------------------------------------------------- the bar's buttons

void BoardUIMng::ClickReviewStart() { ReviewShow(0); }

void BoardUIMng::ClickReviewBack() { ReviewShow(review_.Ply() - 1); }

void BoardUIMng::ClickReviewForward() { ReviewShow(review_.Ply() + 1); }

void BoardUIMng::ClickReviewEnd() { ReviewShow(review_.Plies()); }

void BoardUIMng::ReviewKeys() {
    eng::Engine* engine = eng::Engine::Current();
    if (!engine) return;
    const std::pair<eng::NavKey, const char*> keys[] = {
        {eng::NavKey::Left, "GameReview/ClickBack"},
        {eng::NavKey::Right, "GameReview/ClickForward"},
        {eng::NavKey::Home, "GameReview/ClickStart"},
        {eng::NavKey::End, "GameReview/ClickEnd"},
    };
    for (const auto& [key, name] : keys) {
        if (!engine->KeyDown(key) || !nodes_.ReviewBar) continue;
        // Nothing happens under a menu or a notice that covers the bar.
        eng::Node* button = nodes_.ReviewBar->Find(name);
        eng::Vec2 point;
        if (!button || !button->button() || !engine->TapPointFor(button, &point)) continue;
        button->button()->Invoke();
    }
}

void BoardUIMng::ClickReviewNewGame() {
    const GameData& d = Data();
    StartNewGame(d.Difficulty(), d.PlayerColor(), d.TimerSetting(), d.AddTimeSetting(), d.IsOnePlayer);
}

void BoardUIMng::ClickReviewHome() {
    AdManager::RequestInt();
    StopReview();
    Panels().Show(PanelType::HomePanel, {});
}

void BoardUIMng::ClickReviewRetry() {
    AdManager::RequestInt();
    std::string fen;
    try {
        fen = Helper::GetChallengeFEN(Data().ChallengeID);
    } catch (const std::exception&) {
        return;  // logged by GetChallengeFEN; the review stays
    }
    StartChallengeGame(fen);
}

void BoardUIMng::ClickReviewPuzzleList() {
    AdManager::RequestInt();
    StopReview();
    Panels().Show(PanelType::ChallengePanel, {});
}

// ---------------------------------------------------------------- a puzzle's solution

void BoardUIMng::ShowSolution() {
    const GameData& gd = Data();
    if (!isInit_ || !gd.IsChallenge || gd.GameState != GameState::GameEnd) return;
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
    turns_.StopSearchNow();
    turns_.CancelTurnTasks();
    StopReview();
    if (!session_.BeginSolution(fen)) return;
    Page().DeleteAllLog();
    StopShakeAll(false, false);
    ClearChessBoard();
    ClearRange();
    InitChessPiece();
    UpdateBoardMarks();
    PiecesInactive();
    UpdateCapturedLog();
    eng::Log::Info("solution: " + std::to_string(line.size()) + " moves");
    solutionTask_ = StartTask(PlaySolution(std::move(line)));
}

eng::Task BoardUIMng::PlaySolution(std::vector<Move> line) {
    const std::string start = chessMng->GenerateFEN();
    for (const Move& m : line) {
        co_await eng::WaitForSeconds(kSolutionStep);
        PlayMoveOnBoard(m);
        PiecesInactive();
    }
    co_await eng::WaitForSeconds(MoveTime + 0.2f);
    // The mate stands; the review bar lets the line be stepped through.
    if (review_.Begin(start, line)) EnterReview();
}
