// BoardUIMng: move input, playing moves and handing over the turn, the clocks,
// hints and take-back, and the end of a game.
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

// ---------------------------------------------------------------- move input

void BoardUIMng::ShowMove(PieceUI* piece) {
    if (!piece || AI().thinking.load(std::memory_order_acquire)) return;
    if (Data().GameState != GameState::Playing) return;
    int view = Helper::Index128ToUIBoard(piece->Index);
    PieceUI* first = nullptr;
    if (eng::Node* cell = nodes_.ChessGridTrans[view]; cell && cell->childCount() > 0) {
        first = cell->GetChild(0)->GetSceneObject<PieceUI>();
    }
    ShowRangeInBoard(chessMng->GetMove(true, piece->Index).ToVector());
    selectPiece_ = first ? first : piece;
    ShowSelect(piece->Column(), piece->Row());
}

void BoardUIMng::ToSelectStorage(PieceUI* piece) {
    piece->mTransform->SetParent(nodes_.SelectTransform, true);
}

void BoardUIMng::ShowDropTarget(eng::Vec2 canvasPoint) {
    eng::Node* outline = nodes_.DropOutline;
    if (!outline) return;
    eng::Node* target = nullptr;
    for (int view = 0; view < 64 && !target; ++view) {
        eng::Node* cell = nodes_.ChessGridTrans[view];
        if (cell && moveDic_.count(view) && cell->ContainsWorldPoint(canvasPoint)) target = cell;
    }
    outline->SetActive(target != nullptr);
    if (target) outline->anchoredPosition = target->anchoredPosition;
}

void BoardUIMng::HideDropTarget() {
    if (nodes_.DropOutline) nodes_.DropOutline->SetActive(false);
}

void BoardUIMng::ClickMovableGrid(int index) {
    if (AI().thinking.load(std::memory_order_acquire)) return;
    auto it = moveDic_.find(index);
    if (it != moveDic_.end()) {
        Move move = it->second;
        if (Has(move, MoveType::Promotion)) {
            Panels().Show(PanelType::PromotionPanel, move);
            return;
        }
        ShowMove(move);
        ClearRange();
        return;
    }
    PieceUI* p = selectPiece_;
    if (!p) return;
    eng::Node* home = nodes_.ChessGridTrans[Helper::Index128ToUIBoard(p->Index)];
    eng::Node* target = nodes_.ChessGridTrans[index];
    ToSelectStorage(p);
    eng::Tweens::Move(p->mTransform, target->Position(), MoveTime * 0.5f)->OnComplete([this, p, home] {
        PlaySound(SoundType::MoveError);
        eng::Tweens::Move(p->mTransform, home->Position(), PieceUI::ReleaseTime * 0.5f)->OnComplete([p, home] {
            p->mTransform->SetParent(home, true);
            p->mTransform->anchoredPosition = {0, 0};
        });
    });
}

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
    if (chessMng->CheckKingAttacked(chessMng->Turn)) StartTask(ShowShake(chessMng->Turn));
    saves_.RequestMoveSave();
}

void BoardUIMng::PlayMoveOnBoard(const Move& move) {
    chessMng->ExecuteMove(move, false);
    StopShakeAll(true, false);
    int target = Helper::Index128ToUIBoard(move.to);
    PieceUI* movePiece = boardPiece_[Helper::Index128ToUIBoard(move.from)];
    eng::Node* targetCell = nodes_.ChessGridTrans[target];
    if (Has(move, MoveType::Capture)) CheckChessEat(ViewCell(target));
    if (Has(move, MoveType::EnPassant)) CheckChessEat(ToViewCell(BoardIndex(move.color ? move.to - 16 : move.to + 16)));
    if (movePiece) {
        if (Has(move, MoveType::Promotion)) movePiece->pieceType = move.promotion;
        ToSelectStorage(movePiece);
        bool promote = Has(move, MoveType::Promotion);
        char promotion = move.promotion;
        eng::Tweens::Move(movePiece->mTransform, targetCell->Position(), MoveTime)
            ->OnComplete([movePiece, targetCell, promote, promotion] {
                movePiece->mTransform->SetParent(targetCell, true);
                movePiece->mTransform->anchoredPosition = {0, 0};
                if (promote) movePiece->UpdateUI(promotion);
            });
        UpdatePiece(movePiece, BoardIndex(move.to));
    } else {
        eng::Log::Error("no piece on " + Helper::GetAlge(move.from) + " in the board view");
    }
    if (Has(move, MoveType::KSideCastle | MoveType::QSideCastle)) {
        const auto [rookFrom, rookTo] = Helper::CastlingRookSquares(move.to, Has(move, MoveType::KSideCastle));
        PieceUI* rook = boardPiece_[Helper::Index128ToUIBoard(rookFrom)];
        eng::Node* dest = nodes_.ChessGridTrans[Helper::Index128ToUIBoard(rookTo)];
        if (rook) {
            eng::Tweens::Move(rook->mTransform, dest->Position(), 0)
                ->SetDelay(MoveTime)
                ->OnComplete([rook, dest] {
                    rook->mTransform->SetParent(dest, true);
                    rook->mTransform->anchoredPosition = {0, 0};
                });
            UpdatePiece(rook, BoardIndex(rookTo));
        }
    }
    PlayMoveSound(move);
    ShowGameLog(move);
    ClearRange();
    UpdateBoardMarks();
}

void BoardUIMng::UndoShowMove(const Move& move) {
    StopShakeAll(true, true);
    PieceUI* p = boardPiece_[Helper::Index128ToUIBoard(move.to)];
    if (Has(move, MoveType::Capture)) ResumeEatenPiece(BoardIndex(move.to), move.CapturePiece);
    if (Has(move, MoveType::EnPassant))
        ResumeEatenPiece(BoardIndex(move.color ? move.to - 16 : move.to + 16), move.CapturePiece);
    if (p) {
        PlaceInCell(p, Helper::Index128ToUIBoard(move.from));
        if (Has(move, MoveType::Promotion)) p->UpdateUI('p');
        UpdatePiece(p, BoardIndex(move.from));
    } else {
        eng::Log::Error("no piece on " + Helper::GetAlge(move.to) + " in the board view");
    }
    if (Has(move, MoveType::KSideCastle | MoveType::QSideCastle)) {
        const auto [rookHome, rookAt] = Helper::CastlingRookSquares(move.to, Has(move, MoveType::KSideCastle));
        if (PieceUI* rook = boardPiece_[Helper::Index128ToUIBoard(rookAt)]) {
            PlaceInCell(rook, Helper::Index128ToUIBoard(rookHome));
            UpdatePiece(rook, BoardIndex(rookHome));
        }
    }
    Page().DeleteLastLog();
    UpdateBoardMarks();
    if (chessMng->CheckKingAttacked(chessMng->Turn)) StartTask(ShowShake(chessMng->Turn));
    AdjustTimer(false);
    saves_.RequestMoveSave();
}

void BoardUIMng::ChangePlayer() {
    const GameData& gd = Data();
    if (gd.GameState != GameState::Playing) return;
    isWhiteMove_ = chessMng->Turn;
    if (!gd.IsOnePlayer && gd.IsFlip) {
        if (flipTask_) StopTask(flipTask_);
        flipTask_ = StartTask(FlipPieces(isWhiteMove_));
        // The coordinates read from black's side exactly while black is to
        // move, also after a take-back to the start and after a resume.
        if (isColumnRotated_ == isWhiteMove_) ChangeColumnOrder();
    }
    if (CheckComputerPlay()) {
        PiecesInactive();
        if (!ComputerTurnPending()) computerTask_ = StartTask(ComputerMove());
    } else {
        for (PieceUI* p : pieceArr_) {
            if (p) p->SetActive(p->IsWhite == isWhiteMove_);
        }
    }
    RotateIcon(isWhiteMove_);
    UpdateCapturedLog();
}

bool BoardUIMng::CheckComputerPlay() const {
    const GameData& gd = Data();
    return gd.IsOnePlayer && gd.PlayerColor() != chessMng->Turn;
}

void BoardUIMng::PlayMoveSound(const Move& move) {
    if (Has(move, MoveType::Promotion)) PlaySound(SoundType::MovePromote);
    else if (Has(move, MoveType::Capture)) PlaySound(SoundType::MoveCapture);
    else PlaySound(SoundType::Move);
}

void BoardUIMng::PlaySound(SoundType sound) {
    try {
        AudioMng::Instance().PlayOneShot(sound);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("sound: ") + e.what());
    }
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

eng::Task BoardUIMng::ShowShake(bool isWhite) {
    PieceUI* king = kings_[isWhite ? 0 : 1];
    int generation = shakeGeneration_;
    co_await eng::WaitForSeconds(MoveTime + 0.05f);
    if (!king || generation != shakeGeneration_) co_return;
    // While a search runs the position is the search's; nothing has been
    // played since the check was seen, so it still holds.
    if (!AI().thinking.load(std::memory_order_acquire) &&
        !chessMng->CheckKingAttacked(chessMng->Turn)) {
        co_return;
    }
    eng::Node* n = king->mTransform;
    float rest = n->rotation;
    n->anchoredPosition = {0, 0};
    n->rotation = rest - 3;
    eng::Tweens::Rotate(n, rest + 3, 0.05f)->SetLoops(-1, eng::LoopType::Yoyo)->SetEase(eng::Ease::Linear);
}

void BoardUIMng::StopShakeAll(bool checkFlip, bool isUndo) {
    ++shakeGeneration_;
    const GameData& gd = Data();
    float angle = 0;
    if (!gd.IsOnePlayer && gd.IsFlip) angle = isUndo == chessMng->Turn ? 0.0f : 180.0f;
    for (PieceUI* p : pieceArr_) {
        if (!p) continue;
        // A completion may start a follow-up tween (the error slide's way back).
        for (int i = 0; i < 3 && eng::Tweens::Complete(p->mTransform) > 0; ++i) {
        }
        if (checkFlip) p->mTransform->SetWorldRotation(angle);
    }
}

// ---------------------------------------------------------------- clocks

std::string BoardUIMng::FormatTimer(float seconds) {
    if (!(seconds > 0)) seconds = 0;
    seconds = std::min(seconds, 6000000.0f);  // far past any clock; keeps the int conversion defined
    int minutes = static_cast<int>(seconds / 60.0f);
    int rest = static_cast<int>(std::fmod(seconds, 60.0f));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d : %02d", minutes, rest);
    return buf;
}

void BoardUIMng::ShowTimer(bool white) {
    const GameData& gd = Data();
    eng::Node* field = white ? nodes_.TimerUI1 : nodes_.TimerUI2;
    float value = white ? gd.Timer1 : gd.Timer2;
    bool noClock = gd.TimerSetting() == 1;
    SetText(field, noClock ? std::string("——") : FormatTimer(value));
    if (field && field->text()) {
        // The clock of the side to move is bright, the other dimmed; the
        // running clock turns red in its last ten seconds.
        bool running = white == isWhiteMove_;
        field->text()->color = !running                     ? UiKit::TextSecondary()
                               : !noClock && value < 10.0f ? UiKit::Danger()
                                                           : UiKit::TextPrimary();
    }
}

void BoardUIMng::InitTimer() {
    ShowTimer(true);
    ShowTimer(false);
}

void BoardUIMng::UpdateTimer(float deltaTime) {
    GameData& gd = Data();
    if (gd.GameState != GameState::Playing) return;
    bool inFront = Panels().CheckInPlayPanel();
    CheckIconRotate(inFront);
    if (!inFront || !session_.HasClocks()) return;
    session_.RunClock(isWhiteMove_, deltaTime);
    ShowTimer(isWhiteMove_);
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
        ShowTimer(isWhiteMove_);
        // Counted like a mate of the side to move: a win for the player when
        // the computer's clock ran out, otherwise a loss (total only).
        session_.CountTimeOut();
        StartShowGameEnd(GameEndInfo::TimeOut);
    }
}

void BoardUIMng::AdjustTimer(bool add) {
    if (const std::optional<bool> white = session_.AdjustClock(add)) ShowTimer(*white);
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
