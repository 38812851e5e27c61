#include "game/TurnController.h"

#include <cmath>
#include <exception>
#include <utility>

#include "ai/ChessAIMng.h"
#include "context/AppContext.h"
#include "context/ChessMngBackup.h"
#include "context/GameSearchInputs.h"
#include "engine/Engine.h"
#include "engine/Invariant.h"
#include "engine/Log.h"
#include "game/BoardUIMngShared.h"
#include "game/BoardView.h"
#include "game/GameSession.h"
#include "game/PlayerStrips.h"
#include "panelcore/PanelType.h"
#include "panelcore/PanelUIMng.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"

using namespace boardui;

TurnController::TurnController(eng::SceneObject& host, AppContext& context, GameSession& session, BoardView& view,
                               PlayerStrips& strips, SaveScheduler& saves, std::function<bool()> reviewing)
    : host_(&host),
      context_(&context),
      session_(&session),
      view_(&view),
      strips_(&strips),
      saves_(&saves),
      reviewing_(std::move(reviewing)) {}

ChessMng& TurnController::Chess() const { return context_->Chess(); }

GameData& TurnController::Data() const { return context_->Data(); }

ChessAIMng& TurnController::AI() const { return context_->AI(); }

PanelUIMng& TurnController::Panels() const { return HandedIn(panels_, "the PanelUIMng of TurnController"); }

// ---------------------------------------------------------------- moves and turns

void TurnController::ShowMove(const Move& move) {
    // The store is never more than one move behind the board.
    saves_->FlushMoveSave();
    view_->PlayMoveOnBoard(move);
    if (CheckGameEnd()) {
        view_->PiecesInactive();
        return;
    }
    ChangePlayer();
    AdjustTimer(true);
    view_->ShakeIfInCheck();
    saves_->RequestMoveSave();
}

void TurnController::UndoShowMove(const Move& move) {
    view_->UndoShowMove(move);
    view_->ShakeIfInCheck();
    AdjustTimer(false);
    saves_->RequestMoveSave();
}

void TurnController::ChangePlayer() {
    const GameData& gd = Data();
    if (gd.GameState != GameState::Playing) return;
    isWhiteMove_ = Chess().Turn;
    if (!gd.IsOnePlayer && gd.IsFlip) view_->FaceSideToMove(isWhiteMove_);
    if (CheckComputerPlay()) {
        view_->PiecesInactive();
        if (!ComputerTurnPending()) computerTask_ = host_->StartTask(ComputerMove());
    } else {
        view_->LetSideMove(isWhiteMove_);
    }
    strips_->ShowTurn(isWhiteMove_);
    strips_->ShowCaptured();
}

bool TurnController::CheckComputerPlay() const {
    const GameData& gd = Data();
    return gd.IsOnePlayer && gd.PlayerColor() != Chess().Turn;
}

float TurnController::BudgetSeconds() const {
    return session_->BudgetSeconds(isWhiteMove_);
}

eng::Task TurnController::ComputerMove() {
    co_await eng::WaitForSeconds(kMoveTime);
    if (Data().GameState != GameState::Playing || !CheckComputerPlay()) co_return;
    ChessAIMng& ai = AI();
    if (ai.thinking.load(std::memory_order_acquire)) co_return;  // never two searches at once
    ai.ForceQuit.store(false, std::memory_order_release);
    // The player's move is written before the search starts, not while it
    // runs.
    saves_->FlushMoveSave();
    ai.GetMove(GameSearchInputs(Data(), true, BudgetSeconds()));
    while (ai.thinking.load(std::memory_order_acquire)) {
        co_await eng::NextFrame();
        if (ai.ForceQuit.load(std::memory_order_acquire)) co_return;
    }
    if (ai.ForceQuit.load(std::memory_order_acquire)) co_return;
    if (Data().GameState != GameState::Playing) co_return;
    Move move = ai.resultMove;
    if (move.IsEmpty()) {
        // Waiting on would leave the game at the computer's turn for ever.
        RecoverFromFailedSearch();
        move = ai.FirstLegalInSearchOrder();
        if (move.IsEmpty()) {
            eng::Log::Error("the computer found no move");
            co_return;
        }
        eng::Log::Error("the search gave no move; the computer plays the first legal move " + move.ToString());
    }
    computerTask_ = {};
    ShowMove(move);
}

// ---------------------------------------------------------------- clocks

void TurnController::InitTimer() { strips_->ShowClocks(isWhiteMove_); }

void TurnController::UpdateTimer(float deltaTime) {
    GameData& gd = Data();
    if (gd.GameState != GameState::Playing) return;
    bool inFront = Panels().CheckInPlayPanel();
    strips_->SpinIcons(inFront, isWhiteMove_);
    if (!inFront || !session_->HasClocks()) return;
    session_->RunClock(isWhiteMove_, deltaTime);
    strips_->ShowClock(isWhiteMove_, isWhiteMove_);
    // The text shows whole seconds: the next frame that changes it comes
    // when the clock passes the next whole second.
    if (float clock = isWhiteMove_ ? gd.Timer1 : gd.Timer2; clock > 0)
        if (eng::Engine* engine = eng::Engine::Current()) engine->RequestFrameIn(clock - std::floor(clock) + 1e-3);
    ChessAIMng& ai = AI();
    if (ai.thinking.load(std::memory_order_acquire)) ai.SyncClock(gd.Timer1, gd.Timer2);
    if (gd.Timer1 <= 0 || gd.Timer2 <= 0) {
        // No computer move may follow: the search stops and its position is
        // put back before the game ends.
        StopSearchNow();
        CancelTurnTasks();
        (void)session_->ClockRanOut();  // both clocks held at zero
        strips_->ShowClock(isWhiteMove_, isWhiteMove_);
        // Counted like a mate of the side to move: a win for the player when
        // the computer's clock ran out, otherwise a loss (total only).
        session_->CountTimeOut();
        StartShowGameEnd(GameEndInfo::TimeOut);
    }
}

void TurnController::AdjustTimer(bool add) {
    if (const std::optional<bool> white = session_->AdjustClock(add)) strips_->ShowClock(*white, isWhiteMove_);
}

// ---------------------------------------------------------------- hints, take-back

void TurnController::GetHint() {
    const GameData& gd = Data();
    if (gd.GameState != GameState::Playing) return;
    if (AI().thinking.load(std::memory_order_acquire)) return;
    // One search at a time, and a hint only for a human to move: not during
    // the computer's turn (its pause included) nor during a take-back.
    if (hintThinking_ || ComputerTurnPending() || host_->IsTaskRunning(undoTask_) || CheckComputerPlay()) return;
    hintTask_ = host_->StartTask(TryGetMove());
}

bool TurnController::CanHint() const {
    if (Data().GameState != GameState::Playing) return false;
    // While a search runs the side to move is the search's: nothing more is read.
    if (AI().thinking.load(std::memory_order_acquire)) return false;
    return !(hintThinking_ || ComputerTurnPending() || host_->IsTaskRunning(undoTask_) || CheckComputerPlay());
}

bool TurnController::CanUndo() const {
    const GameState state = Data().GameState;
    if (host_->IsTaskRunning(undoTask_) || (state != GameState::Playing && state != GameState::GameEnd)) return false;
    // A game under review (or a puzzle's solution) is over for good.
    if (reviewing_()) return false;
    // During a search its copy of the history stands for the game's (and the
    // side to move is the searcher's: the player's for a hint, else the
    // computer's).
    const ChessAIMng& ai = AI();
    const GameData& gd = Data();
    const bool thinking = ai.thinking.load(std::memory_order_acquire);
    const std::size_t plies = thinking ? ai.HistoryBackup.size() : Chess().History.size();
    if (plies == 0) return false;
    // Against the computer a take-back goes back to the player's last move:
    // when the only move is the computer's (it opened as white), a tap could
    // only have it play its first move again.
    if (gd.IsOnePlayer && plies == 1) {
        const bool toMove = thinking ? (hintThinking_ ? gd.PlayerColor() : !gd.PlayerColor()) : Chess().Turn;
        if (toMove == gd.PlayerColor()) return false;
    }
    return true;
}

eng::Task TurnController::TryGetMove() {
    hintThinking_ = true;
    view_->PiecesBlock(false);
    ChessAIMng& ai = AI();
    ai.ForceQuit.store(false, std::memory_order_release);
    ai.GetMove(GameSearchInputs(Data(), false, BudgetSeconds()));
    while (ai.thinking.load(std::memory_order_acquire)) co_await eng::NextFrame();
    RecoverFromFailedSearch();
    Move hint = ai.resultMove;
    if (!hint.IsEmpty()) view_->ShowRangeInBoard(hint);
    hintThinking_ = false;
    view_->PiecesBlock(true);
}

void TurnController::RecoverFromFailedSearch() {
    ChessAIMng& ai = AI();
    if (!ai.searchFailed) return;
    // The error left the position wherever the search was: put back the
    // one it started from.
    ai.RestoreFromBackup();
    ai.searchFailed = false;
}

void TurnController::UndoOnePly() {
    try {
        Move m = Chess().UndoMove();
        UndoShowMove(m);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("take-back failed: ") + e.what());
    }
}

void TurnController::ClickUndo() {
    GameData& gd = Data();
    if (host_->IsTaskRunning(undoTask_)) return;
    // A game under review (or a puzzle's solution) is over for good.
    if (reviewing_()) return;
    if (gd.GameState == GameState::GameEnd) {
        // A game that ended where it began (a finished position from the
        // clipboard) has nothing to take back and stays over.
        if (Chess().History.empty()) return;
        // The game is played again: the result screen that was about to open
        // is not wanted any more, and the result counted at the end comes out
        // of the statistics (and the store), to be counted at the next end.
        if (endTask_) host_->StopTask(endTask_);
        session_->ReopenAfterEnd();
        saves_->WriteRecords();
    }
    if (gd.GameState != GameState::Playing) return;
    ChessAIMng& ai = AI();
    if (hintThinking_) {
        StopSearchNow();
        if (hintTask_) host_->StopTask(hintTask_);
        hintThinking_ = false;
        view_->PiecesBlock(true);
    }
    if (ai.thinking.load(std::memory_order_acquire)) {
        undoTask_ = host_->StartTask(ComputeThinkingUndo());
        view_->PlaySound(SoundType::Undo);
        return;
    }
    if (Chess().History.empty()) return;
    // The computer's pause before it thinks: its turn is cancelled, so it
    // never plays for the side the take-back hands the move to.
    if (computerTask_) host_->StopTask(computerTask_);
    computerTask_ = {};
    view_->ClearRange();
    UndoOnePly();
    if (gd.IsOnePlayer && Chess().Turn != gd.PlayerColor() && !Chess().History.empty()) UndoOnePly();
    ChangePlayer();
    view_->PlaySound(SoundType::Undo);
}

eng::Task TurnController::ComputeThinkingUndo() {
    ChessAIMng& ai = AI();
    if (ai.HistoryBackup.empty()) co_return;
    ai.ForceQuit.store(true, std::memory_order_release);
    eng::Log::Info(std::string("think: ") + (ai.thinking.load() ? "True" : "False"));
    if (computerTask_) host_->StopTask(computerTask_);
    computerTask_ = {};
    // The search sees the flag at its next node; waiting for it here keeps
    // the clocks from running on while it winds down.
    ai.Join();
    ai.RestoreFromBackup();
    ai.ForceQuit.store(false, std::memory_order_release);
    if (!Chess().History.empty()) {
        view_->ClearRange();
        UndoOnePly();
        ChangePlayer();
    }
    AdjustTimer(true);
}

// ---------------------------------------------------------------- searches

void TurnController::StopSearchNow() {
    ChessAIMng& ai = AI();
    if (!ai.thinking.load(std::memory_order_acquire)) return;
    ai.ForceQuit.store(true, std::memory_order_release);
    ai.Join();
    ai.RestoreFromBackup();
    ai.ForceQuit.store(false, std::memory_order_release);
}

void TurnController::CancelTurnTasks() {
    if (computerTask_) host_->StopTask(computerTask_);
    if (hintTask_) host_->StopTask(hintTask_);
    if (undoTask_) host_->StopTask(undoTask_);
    if (endTask_) host_->StopTask(endTask_);
    computerTask_ = hintTask_ = undoTask_ = endTask_ = {};
    if (hintThinking_) {
        hintThinking_ = false;
        view_->PiecesBlock(true);
    }
}

bool TurnController::ComputerTurnPending() const { return computerTask_ && host_->IsTaskRunning(computerTask_); }

bool TurnController::Busy() const {
    return AI().thinking.load(std::memory_order_acquire) || ComputerTurnPending() ||
           hintThinking_ || (undoTask_ && host_->IsTaskRunning(undoTask_));
}

bool TurnController::InterruptSearchForSave() {
    ChessAIMng& ai = AI();
    if (!ai.thinking.load(std::memory_order_acquire)) return false;
    ai.ForceQuit.store(true, std::memory_order_release);
    SaveToDataFromBackup(ai, Data());
    // The interrupted search starts again when the game comes back.
    resumeComputerTurn_ = ComputerTurnPending();
    resumeHint_ = hintThinking_;
    ai.Join();
    ai.RestoreFromBackup();
    CancelTurnTasks();
    ai.ForceQuit.store(false, std::memory_order_release);
    return true;
}

void TurnController::ResumeInterruptedSearch() {
    bool computer = std::exchange(resumeComputerTurn_, false);
    bool hint = std::exchange(resumeHint_, false);
    if (computer && CheckComputerPlay() && !ComputerTurnPending()) {
        view_->PiecesInactive();
        computerTask_ = host_->StartTask(ComputerMove());
    } else if (hint) {
        GetHint();
    }
}

// ---------------------------------------------------------------- end of game

bool TurnController::CheckGameEnd() {
    const std::optional<GameEndInfo> result = session_->JudgeEnd();
    if (!result) return false;
    StartShowGameEnd(*result);
    return true;
}

std::optional<GameEndInfo> TurnController::EndInfo() const { return session_->EndInfo(); }

bool TurnController::CanResign() const { return session_->CanResign(); }

void TurnController::Resign() {
    if (!CanResign()) return;
    // A search under way belongs to the game that is given up: stopped, and
    // the position it worked on put back.
    StopSearchNow();
    CancelTurnTasks();
    view_->ClearRange();
    session_->Resign();
    StartShowGameEnd(GameEndInfo::Resign);
}

void TurnController::StartShowGameEnd(GameEndInfo info) {
    // The result is in the statistics now and the game can no longer be
    // resumed: both reach the store at once, in one write (a pending move
    // save is dropped: this write takes the last move's result).
    saves_->DropMoveSave();
    saves_->ReportSave(session_->RecordEnd(info));
    if (endTask_) host_->StopTask(endTask_);
    endTask_ = host_->StartTask(ShowGameEnd(info));
}

eng::Task TurnController::ShowGameEnd(GameEndInfo info) {
    Data().GameState = GameState::GameEnd;
    view_->PiecesInactive();
    eng::Log::Info("game end: " + std::to_string(static_cast<int>(info)));
    co_await eng::WaitForSeconds(kMoveTime + 0.2f);
    if (Data().GameState != GameState::GameEnd) co_return;
    Panels().Show(PanelType::WinPanel, info);
}
