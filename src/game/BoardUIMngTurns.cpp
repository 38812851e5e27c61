// BoardUIMng: playing moves and handing over the turn, the clocks, hints and
// take-back, and the end of a game.
#include "game/BoardUIMng.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>

#include "ai/ChessAIMng.h"
#include "context/ChessMngBackup.h"
#include "context/GameSearchInputs.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "game/Config.h"
#include "game/GamePageMng.h"
#include "game/GameScene.h"
#include "game/MoveLogCtrl.h"
#include "game/BoardUIMngShared.h"
#include "game/PieceUI.h"
#include "localization/LanguageService.h"
#include "panelcore/AdManager.h"
#include "panelcore/PanelType.h"
#include "panelcore/PanelUIMng.h"
#include "panelcore/UiKit.h"
#include "resources/AudioMng.h"
#include "resources/Res.h"
#include "rules/ChessMng.h"
#include "rules/Helper.h"
#include "storage/ChessMngSnapshot.h"
#include "storage/GameData.h"
#include "storage/PlayerData.h"

using namespace boardui;

// ---------------------------------------------------------------- playing moves

void BoardUIMng::ShowMove(const Move& move) {
    // The store is never more than one move behind the board.
    saves_.FlushMoveSave();
    PlayMoveOnBoard(move);
    if (CheckGameEnd()) {
        PiecesInactive();
        return;
    }
    ChangePlayer();
    AdjustTimer(true);
    view_.ShakeIfInCheck();
    saves_.RequestMoveSave();
}

void BoardUIMng::UndoShowMove(const Move& move) {
    view_.UndoShowMove(move);
    view_.ShakeIfInCheck();
    AdjustTimer(false);
    saves_.RequestMoveSave();
}

void BoardUIMng::ChangePlayer() {
    const GameData& gd = Data();
    if (gd.GameState != GameState::Playing) return;
    isWhiteMove_ = chessMng->Turn;
    if (!gd.IsOnePlayer && gd.IsFlip) view_.FaceSideToMove(isWhiteMove_);
    if (CheckComputerPlay()) {
        PiecesInactive();
        if (!ComputerTurnPending()) computerTask_ = StartTask(ComputerMove());
    } else {
        view_.LetSideMove(isWhiteMove_);
    }
    RotateIcon(isWhiteMove_);
    UpdateCapturedLog();
}

bool BoardUIMng::CheckComputerPlay() const {
    const GameData& gd = Data();
    return gd.IsOnePlayer && gd.PlayerColor() != chessMng->Turn;
}

float BoardUIMng::BudgetSeconds() const {
    return session_.BudgetSeconds(isWhiteMove_);
}

eng::Task BoardUIMng::ComputerMove() {
    co_await eng::WaitForSeconds(MoveTime);
    if (Data().GameState != GameState::Playing || !CheckComputerPlay()) co_return;
    ChessAIMng& ai = AI();
    if (ai.thinking.load(std::memory_order_acquire)) co_return;  // never two searches at once
    ai.ForceQuit.store(false, std::memory_order_release);
    // The player's move is written before the search starts, not while it
    // runs.
    saves_.FlushMoveSave();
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

void BoardUIMng::InitTimer() { strips_.ShowClocks(isWhiteMove_); }

void BoardUIMng::UpdateTimer(float deltaTime) {
    GameData& gd = Data();
    if (gd.GameState != GameState::Playing) return;
    bool inFront = Panels().CheckInPlayPanel();
    CheckIconRotate(inFront);
    if (!inFront || !session_.HasClocks()) return;
    session_.RunClock(isWhiteMove_, deltaTime);
    strips_.ShowClock(isWhiteMove_, isWhiteMove_);
    // The text shows whole seconds: the next frame that changes it comes
    // when the clock passes the next whole second.
    if (float clock = isWhiteMove_ ? gd.Timer1 : gd.Timer2; clock > 0)
        eng::Engine::Instance().RequestFrameIn(clock - std::floor(clock) + 1e-3);
    ChessAIMng& ai = AI();
    if (ai.thinking.load(std::memory_order_acquire)) ai.SyncClock(gd.Timer1, gd.Timer2);
    if (gd.Timer1 <= 0 || gd.Timer2 <= 0) {
        // No computer move may follow: the search stops and its position is
        // put back before the game ends.
        StopSearchNow();
        CancelTurnTasks();
        (void)session_.ClockRanOut();  // both clocks held at zero
        strips_.ShowClock(isWhiteMove_, isWhiteMove_);
        // Counted like a mate of the side to move: a win for the player when
        // the computer's clock ran out, otherwise a loss (total only).
        session_.CountTimeOut();
        StartShowGameEnd(GameEndInfo::TimeOut);
    }
}

void BoardUIMng::AdjustTimer(bool add) {
    if (const std::optional<bool> white = session_.AdjustClock(add)) strips_.ShowClock(*white, isWhiteMove_);
}

// ---------------------------------------------------------------- hints, take-back

void BoardUIMng::GetHint() {
    const GameData& gd = Data();
    if (gd.GameState != GameState::Playing) return;
    if (AI().thinking.load(std::memory_order_acquire)) return;
    // One search at a time, and a hint only for a human to move: not during
    // the computer's turn (its pause included) nor during a take-back.
    if (hintThinking_ || ComputerTurnPending() || IsTaskRunning(undoTask_) || CheckComputerPlay()) return;
    hintTask_ = StartTask(TryGetMove());
}

bool BoardUIMng::CanHint() const {
    if (Data().GameState != GameState::Playing) return false;
    // While a search runs the side to move is the search's: nothing more is read.
    if (AI().thinking.load(std::memory_order_acquire)) return false;
    return !(hintThinking_ || ComputerTurnPending() || IsTaskRunning(undoTask_) || CheckComputerPlay());
}

bool BoardUIMng::CanUndo() const {
    const GameState state = Data().GameState;
    if (IsTaskRunning(undoTask_) || (state != GameState::Playing && state != GameState::GameEnd)) return false;
    // A game under review (or a puzzle's solution) is over for good.
    if (Reviewing()) return false;
    // During a search its copy of the history stands for the game's (and the
    // side to move is the searcher's: the player's for a hint, else the
    // computer's).
    const ChessAIMng& ai = AI();
    const GameData& gd = Data();
    const bool thinking = ai.thinking.load(std::memory_order_acquire);
    const std::size_t plies = thinking ? ai.HistoryBackup.size() : chessMng->History.size();
    if (plies == 0) return false;
    // Against the computer a take-back goes back to the player's last move:
    // when the only move is the computer's (it opened as white), a tap could
    // only have it play its first move again.
    if (gd.IsOnePlayer && plies == 1) {
        const bool toMove = thinking ? (hintThinking_ ? gd.PlayerColor() : !gd.PlayerColor()) : chessMng->Turn;
        if (toMove == gd.PlayerColor()) return false;
    }
    return true;
}

eng::Task BoardUIMng::TryGetMove() {
    hintThinking_ = true;
    PiecesBlock(false);
    ChessAIMng& ai = AI();
    ai.ForceQuit.store(false, std::memory_order_release);
    ai.GetMove(GameSearchInputs(Data(), false, BudgetSeconds()));
    while (ai.thinking.load(std::memory_order_acquire)) co_await eng::NextFrame();
    RecoverFromFailedSearch();
    Move hint = ai.resultMove;
    if (!hint.IsEmpty()) ShowRangeInBoard(hint);
    hintThinking_ = false;
    PiecesBlock(true);
}

void BoardUIMng::RecoverFromFailedSearch() {
    ChessAIMng& ai = AI();
    if (!ai.searchFailed) return;
    // The error left the position wherever the search was: put back the
    // one it started from.
    ai.RestoreFromBackup();
    ai.searchFailed = false;
}

void BoardUIMng::UndoOnePly() {
    try {
        Move m = chessMng->UndoMove();
        UndoShowMove(m);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("take-back failed: ") + e.what());
    }
}

void BoardUIMng::ClickUndo() {
    GameData& gd = Data();
    if (IsTaskRunning(undoTask_)) return;
    // A game under review (or a puzzle's solution) is over for good.
    if (Reviewing()) return;
    if (gd.GameState == GameState::GameEnd) {
        // A game that ended where it began (a finished position from the
        // clipboard) has nothing to take back and stays over.
        if (chessMng->History.empty()) return;
        // The game is played again: the result screen that was about to open
        // is not wanted any more, and the result counted at the end comes out
        // of the statistics (and the store), to be counted at the next end.
        if (endTask_) StopTask(endTask_);
        session_.ReopenAfterEnd();
        saves_.WriteRecords();
    }
    if (gd.GameState != GameState::Playing) return;
    ChessAIMng& ai = AI();
    if (hintThinking_) {
        StopSearchNow();
        if (hintTask_) StopTask(hintTask_);
        hintThinking_ = false;
        PiecesBlock(true);
    }
    if (ai.thinking.load(std::memory_order_acquire)) {
        undoTask_ = StartTask(ComputeThinkingUndo());
        PlaySound(SoundType::Undo);
        return;
    }
    if (chessMng->History.empty()) return;
    // The computer's pause before it thinks: its turn is cancelled, so it
    // never plays for the side the take-back hands the move to.
    if (computerTask_) StopTask(computerTask_);
    computerTask_ = {};
    ClearRange();
    UndoOnePly();
    if (gd.IsOnePlayer && chessMng->Turn != gd.PlayerColor() && !chessMng->History.empty()) UndoOnePly();
    ChangePlayer();
    PlaySound(SoundType::Undo);
}

eng::Task BoardUIMng::ComputeThinkingUndo() {
    ChessAIMng& ai = AI();
    if (ai.HistoryBackup.empty()) co_return;
    ai.ForceQuit.store(true, std::memory_order_release);
    eng::Log::Info(std::string("think: ") + (ai.thinking.load() ? "True" : "False"));
    if (computerTask_) StopTask(computerTask_);
    computerTask_ = {};
    // The search sees the flag at its next node; waiting for it here keeps
    // the clocks from running on while it winds down.
    ai.Join();
    ai.RestoreFromBackup();
    ai.ForceQuit.store(false, std::memory_order_release);
    if (!chessMng->History.empty()) {
        ClearRange();
        UndoOnePly();
        ChangePlayer();
    }
    AdjustTimer(true);
}

void BoardUIMng::StopSearchNow() {
    ChessAIMng& ai = AI();
    if (!ai.thinking.load(std::memory_order_acquire)) return;
    ai.ForceQuit.store(true, std::memory_order_release);
    ai.Join();
    ai.RestoreFromBackup();
    ai.ForceQuit.store(false, std::memory_order_release);
}

void BoardUIMng::CancelTurnTasks() {
    if (computerTask_) StopTask(computerTask_);
    if (hintTask_) StopTask(hintTask_);
    if (undoTask_) StopTask(undoTask_);
    if (endTask_) StopTask(endTask_);
    computerTask_ = hintTask_ = undoTask_ = endTask_ = {};
    if (hintThinking_) {
        hintThinking_ = false;
        PiecesBlock(true);
    }
}

bool BoardUIMng::ComputerTurnPending() const { return computerTask_ && IsTaskRunning(computerTask_); }

bool BoardUIMng::Busy() const {
    return AI().thinking.load(std::memory_order_acquire) || ComputerTurnPending() ||
           hintThinking_ || (undoTask_ && IsTaskRunning(undoTask_));
}

// ---------------------------------------------------------------- end of game

bool BoardUIMng::CheckGameEnd() {
    const std::optional<GameEndInfo> result = session_.JudgeEnd();
    if (!result) return false;
    StartShowGameEnd(*result);
    return true;
}

std::optional<GameEndInfo> BoardUIMng::EndInfo() const { return session_.EndInfo(); }

bool BoardUIMng::CanResign() const { return session_.CanResign(); }

void BoardUIMng::Resign() {
    if (!CanResign()) return;
    // A search under way belongs to the game that is given up: stopped, and
    // the position it worked on put back.
    StopSearchNow();
    CancelTurnTasks();
    ClearRange();
    session_.Resign();
    StartShowGameEnd(GameEndInfo::Resign);
}

void BoardUIMng::StartShowGameEnd(GameEndInfo info) {
    // The result is in the statistics now and the game can no longer be
    // resumed: both reach the store at once, in one write (a pending move
    // save is dropped: this write takes the last move's result).
    saves_.DropMoveSave();
    saves_.ReportSave(session_.RecordEnd(info));
    if (endTask_) StopTask(endTask_);
    endTask_ = StartTask(ShowGameEnd(info));
}

eng::Task BoardUIMng::ShowGameEnd(GameEndInfo info) {
    Data().GameState = GameState::GameEnd;
    PiecesInactive();
    eng::Log::Info("game end: " + std::to_string(static_cast<int>(info)));
    co_await eng::WaitForSeconds(MoveTime + 0.2f);
    if (Data().GameState != GameState::GameEnd) co_return;
    Panels().Show(PanelType::WinPanel, info);
}
