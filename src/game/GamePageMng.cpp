/*
 * Keeps the move log's rows in step with the moves played and passes the bottom bar's taps on to
 * the board controller or the screen manager. New moves enter through ShowLog, are placed by
 * AddEntry and end in Scroll. curHeight holds the y centre of the next free line and, as an
 * absolute value, the content's height in play, so adding, deleting and relayout all depend on it.
 * SetReviewRows switches between play and review spacing, and the methods that add or delete
 * entries first switch back to play. Board and panels must be handed in before a button needs
 * them.
 */
#include "game/GamePageMng.h"

#include <algorithm>
#include <cmath>

#include "ai/ChessAIMng.h"
#include "context/AppContext.h"
#include "engine/Engine.h"
#include "engine/Invariant.h"
#include "engine/Node.h"
#include "game/BoardUIMng.h"
#include "game/GameScene.h"
#include "game/MoveLogCtrl.h"
#include "panelcore/PanelType.h"
#include "panelcore/PanelUIMng.h"
#include "panelcore/ScrollBar.h"
#include "panelcore/UiKit.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"

GamePageMng* GamePageMng::instance = nullptr;

GamePageMng::GamePageMng(eng::Node* logContent, eng::Node* rowTemplate)
    : GamePageMng(AppContext::Current(), logContent, rowTemplate) {}

// The context is kept as a pointer, so it must outlive the page. Without a content node or row
// template the log makes no rows, but curHeight still advances.
GamePageMng::GamePageMng(AppContext& context, eng::Node* logContent, eng::Node* rowTemplate)
    : MoveLogContent(logContent), context_(&context), rowTemplate_(rowTemplate) {}

// The pointer is cleared only if it still names this page; a page whose Awake ran later stays
// installed.
GamePageMng::~GamePageMng() {
    if (instance == this) instance = nullptr;
}

GamePageMng& GamePageMng::Instance() {
    if (!instance) eng::NoneInstalled("GamePageMng");
    return *instance;
}

PanelUIMng& GamePageMng::Panels() const {
    if (!panels_) eng::NotHandedIn("the PanelUIMng of GamePageMng");
    return *panels_;
}

BoardUIMng& GamePageMng::Board() const {
    if (!board_) eng::NotHandedIn("the BoardUIMng of GamePageMng");
    return *board_;
}

void GamePageMng::Awake() {
    instance = this;
    curHeight = -35.0f;
}

void GamePageMng::SetBarButtons(eng::Node* hint, eng::Node* undo) {
    hintButton_ = hint;
    undoButton_ = undo;
}

namespace {

// A bar button that can do nothing now: it ignores taps (no pressed look) and
// its icon and caption are drawn in the disabled colour.
void ShowEnabled(eng::Node* button, bool enabled) {
    // Update calls this repeatedly, so it returns unless the state flips, and colours are
    // rewritten just on that change.
    if (!button || !button->button() || button->button()->interactable == enabled) return;
    button->button()->interactable = enabled;
    const eng::Color off = UiKit::Locked();
    if (eng::Node* icon = button->Find("Icon"); icon && icon->text())
        icon->text()->color = enabled ? UiKit::TextPrimary() : off;
    if (eng::Node* caption = button->Find("Caption"); caption && caption->text())
        caption->text()->color = enabled ? UiKit::TextSecondary() : off;
}

}  // namespace

void GamePageMng::Update() {
    // Reads board_ directly instead of through Board(), so a page with no board yet shows both
    // buttons disabled rather than ending in NotHandedIn.
    const BoardUIMng* board = board_;
    const bool ready = board && board->IsInit();
    ShowEnabled(hintButton_, ready && board->CanHint());
    ShowEnabled(undoButton_, ready && board->CanUndo());
}

// ---------------------------------------------------------------- move log

void GamePageMng::ShowLog(bool color, const std::string& moveIndex, char piece1, const std::string& log) {
    AddEntry(color, moveIndex, piece1, '\0', log);
}

void GamePageMng::ShowLog(bool color, const std::string& moveIndex, char piece1, char piece2,
                          const std::string& log) {
    AddEntry(color, moveIndex, piece1, piece2, log);
}

namespace {
// The centre of the first row below the content's top in each layout.
constexpr float kFirstRowY = -35.0f;
constexpr float kReviewFirstRowY = -GamePageMng::ReviewRowHeight / 2;
}  // namespace

void GamePageMng::SetReviewRows(bool on) {
    if (on == reviewRows_) return;
    reviewRows_ = on;
    // An entry's row, from where the other layout put it.
    for (MoveLogCtrl* e : gameLogStack_) {
        eng::Node* n = e ? e->mTransform : nullptr;
        if (!n) continue;
        if (on) {
            // The row number is recovered from the position: y = -135 gives (-35 + 135) / 50 = 2,
            // which lands at -50 - 2 * 100 = -250 in the review. Both entries of a line share one
            // y and so stay together; rounding absorbs float error.
            const float row = std::round((kFirstRowY - n->anchoredPosition.y) / LogHeight);
            n->anchoredPosition.y = kReviewFirstRowY - row * ReviewRowHeight;
            n->sizeDelta.y = ReviewRowHeight;
        } else {
            const float row = std::round((kReviewFirstRowY - n->anchoredPosition.y) / ReviewRowHeight);
            n->anchoredPosition.y = kFirstRowY - row * LogHeight;
            n->sizeDelta.y = LogHeight;
        }
    }
    if (MoveLogContent) {
        // The line count comes from curHeight, which keeps its play value during a review: 135
        // means two lines, so 200 units of content. Going back needs no conversion.
        const float rows = std::round((std::fabs(curHeight) + kFirstRowY) / LogHeight);
        MoveLogContent->sizeDelta.y = on ? rows * ReviewRowHeight : std::fabs(curHeight);
        // The list shows that it scrolls (the log of play stays as it was).
        if (eng::Node* view = MoveLogContent->parent(); view && view->parent()) {
            // Looked up first so that a bar from an earlier review is reused; one is added just
            // when a review finds none.
            eng::Node* bar = view->parent()->Find("ScrollBar");
            if (!bar && on) bar = ScrollBar::Add(view)->node();
            if (bar) bar->SetActive(on);
        }
    }
    // Comes last because FitLogView ends in Scroll, which reads the content height set above.
    FitLogView(logExtra_);
}

void GamePageMng::FitLogView(float extra) {
    // Remembered so that SetReviewRows can refit the view later without the page's layout handing
    // the value in again.
    logExtra_ = extra;
    eng::Node* view = MoveLogContent ? MoveLogContent->parent() : nullptr;
    const LogGeometry& g = geometry_;
    if (!view || g.scale <= 0 || g.viewW <= 0) return;
    if (reviewRows_) {
        // The same band of the card as in play, from the top of the view,
        // and across the card but for a margin (with the scroll bar in it).
        const float scale = std::min(ReviewScale, (g.cardW - 24) / g.viewW);
        // Card units turned into log units. With the scene's 232-unit band, no extra and a scale
        // of 0.84, this is about 276, under three review rows.
        ViewHeight = (BaseViewHeight * g.scale + extra) / scale;
        view->scale = {scale, scale};
        view->anchoredPosition = {(g.cardW - g.viewW * scale) / 2, -g.viewY};
        view->sizeDelta.y = ViewHeight;
        MoveLogContent->anchorMin.y = MoveLogContent->anchorMax.y = 1;
    } else {
        // The view starts clipTop lower, so that the first line shown once
        // the log scrolls is whole.
        ViewHeight = BaseViewHeight + extra / g.scale;
        const float clipH = ViewHeight - g.clipTop;
        view->scale = {g.scale, g.scale};
        view->anchoredPosition = {(g.cardW - g.viewW * g.scale) / 2, -g.viewY - g.clipTop * g.scale};
        view->sizeDelta.y = clipH;
        // An anchor above 1 puts the content's top clipTop units over the view's top edge,
        // cancelling the lowered view, so Scroll can go on reckoning with the full ViewHeight.
        MoveLogContent->anchorMin.y = MoveLogContent->anchorMax.y = 1 + g.clipTop / clipH;
    }
    Scroll();
}

void GamePageMng::AddEntry(bool color, const std::string& moveIndex, char piece1, char piece2,
                           const std::string& log) {
    // Moves are added to the log of play.
    SetReviewRows(false);
    std::string text = log;
    // The piece is drawn as a picture, so its capital is dropped: "Nf3" becomes "f3". Lowercase
    // files, as in "b4", and castling's "O" are untouched.
    if (!text.empty() && std::string("BKNPQR").find(text[0]) != std::string::npos) text.erase(0, 1);
    MoveLogCtrl* row = nullptr;
    // Reuses a row taken off earlier before cloning the template.
    if (!spareRows_.empty()) {
        row = spareRows_.back();
        spareRows_.pop_back();
        row->mTransform->SetActive(true);
    } else if (rowTemplate_ && MoveLogContent) {
        eng::Node* n = eng::Node::Instantiate(*rowTemplate_, MoveLogContent);
        n->SetActive(true);
        row = n->GetSceneObject<MoveLogCtrl>();
    }
    // White's entry opens a line and moves curHeight down by one; black's goes back up by
    // LogHeight to share it. After white's first move curHeight is -85, so black's reply is placed
    // at -35.
    if (color) {
        if (row) row->mTransform->anchoredPosition = {-100, curHeight};
        curHeight -= LogHeight;
        if (MoveLogContent) MoveLogContent->sizeDelta.y = std::fabs(curHeight);
    } else if (row) {
        row->mTransform->anchoredPosition = {140, curHeight + LogHeight};
    }
    Scroll();
    if (!row) return;
    if (piece2 != '\0') row->ShowLog(moveIndex, color, piece1, piece2, text);
    else row->ShowLog(moveIndex, color, piece1, text);
    gameLogStack_.push_back(row);
}

void GamePageMng::Scroll() {
    if (!MoveLogContent) return;
    const float h = MoveLogContent->sizeDelta.y;
    // Ten lines make 535 units; in a 480-unit window the content moves up 55, bringing the last
    // line to the bottom. A shorter log stays at the top.
    MoveLogContent->anchoredPosition = {0, h > ViewHeight ? h - ViewHeight : 0.0f};
}

void GamePageMng::DeleteLastLog() {
    // Restores the play layout while the row is still in the stack; rows already among the spares
    // are not resized by SetReviewRows.
    SetReviewRows(false);
    if (!gameLogStack_.empty()) {
        MoveLogCtrl* row = gameLogStack_.back();
        gameLogStack_.pop_back();
        row->mTransform->SetActive(false);
        spareRows_.push_back(row);
    }
    // AddEntry lowered curHeight only for white's entries, so the line is given back only when
    // CurPlayer answers true. The answer depends on the engine's state at the time of the call.
    if (GameData::CurPlayer(context_->Chess())) {
        curHeight += LogHeight;
        if (MoveLogContent) MoveLogContent->sizeDelta.y = std::fabs(curHeight);
    }
    Scroll();
}

void GamePageMng::DeleteAllLog() {
    SetReviewRows(false);
    for (MoveLogCtrl* row : gameLogStack_) {
        row->mTransform->SetActive(false);
        spareRows_.push_back(row);
    }
    gameLogStack_.clear();
    curHeight = -35.0f;
    if (MoveLogContent) {
        MoveLogContent->sizeDelta.y = 35.0f;
        MoveLogContent->anchoredPosition = {0, 0};
    }
}

void GamePageMng::UpdateLogUI() {
    if (gameLogStack_.empty()) return;
    ChessAIMng& ai = context_->AI();
    // While a search runs the live history is the search's: use its copy,
    // which is newest first; the engine's own stack has its newest last.
    std::vector<Move> newestFirst;
    if (ai.thinking.load(std::memory_order_acquire)) {
        for (const auto& h : ai.HistoryBackup) newestFirst.push_back(h.move);
    } else {
        const auto& history = context_->Chess().History;
        for (auto it = history.rbegin(); it != history.rend(); ++it) newestFirst.push_back(it->move);
    }
    // Pairs moves and rows from the newest end: with three rows, move 0 goes to row 2. If the
    // lengths differ, the oldest surplus is left alone.
    size_t n = std::min(newestFirst.size(), gameLogStack_.size());
    for (size_t i = 0; i < n; ++i) {
        MoveLogCtrl* row = gameLogStack_[gameLogStack_.size() - 1 - i];
        const Move& m = newestFirst[i];
        row->Reskin(m.color, m.Piece, (m.moveType & MoveType::Capture) ? m.CapturePiece : '\0');
    }
}

// ---------------------------------------------------------------- buttons

void GamePageMng::ClickHint() {
    const GameData& gd = context_->Data();
    if (gd.GameState != GameState::Playing) return;
    // In a puzzle the request runs as a task that lasts until the hint search ends; in other games
    // it is a plain call.
    if (gd.IsChallenge) {
        StartTask(GetHintWithAds());
        return;
    }
    Board().GetHint();
}

eng::Task GamePageMng::GetHintWithAds() {
    Board().GetHint();
    while (Board().HintThinking()) co_await eng::NextFrame();
}

void GamePageMng::ClickUndo() { Board().ClickUndo(); }

void GamePageMng::ClickTheme() {
    GameData& gd = context_->Data();
    // Cycles 1, 2, 3, 4 and back to 1. The new value must be stored before ChangeTheme, which
    // draws the theme held in GameData.
    gd.Theme = gd.Theme % 4 + 1;
    Board().ChangeTheme();
    Board().SaveSettings();
}

void GamePageMng::ClickHistoryButton() { Panels().Show(PanelType::HistoryPanel); }

void GamePageMng::ClickSettingPanel() { Panels().Show(PanelType::SettingPanel); }

void GamePageMng::ClickGameMenu() { Panels().Show(PanelType::GameMenuPanel); }
