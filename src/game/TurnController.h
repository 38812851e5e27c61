#pragma once
// The turn loop of a game on the page: a move played and the turn handed to
// the other side, the computer's turn (its pause, its search on the search's
// thread, its move), a hint, take-back (also while a search runs), the
// clocks and the end of a game. It stops and starts searches for the saves
// (SaveScheduler::Turns). The board is drawn by the view and the strips; the
// game's record is the session's.
#include <functional>
#include <optional>

#include "engine/SceneObject.h"
#include "engine/Task.h"
#include "game/SaveScheduler.h"
#include "rules/Move.h"
#include "storage/GameEndInfo.h"

class AppContext;
class BoardView;
class ChessAIMng;
class ChessMng;
class GameData;
class GameSession;
class PanelUIMng;
class PlayerStrips;

class TurnController : public SaveScheduler::Turns {
public:
    // host runs the turn's frame tasks; reviewing tells whether a finished
    // game is looked back over (nothing is taken back then). All outlive the
    // controller.
    TurnController(eng::SceneObject& host, AppContext& context, GameSession& session, BoardView& view,
                   PlayerStrips& strips, SaveScheduler& saves, std::function<bool()> reviewing);
    // The screen manager: the result screen, and whether the game page is
    // in front (the clocks run only then).
    void SetPanels(PanelUIMng* panels) { panels_ = panels; }

    // ---- moves and turns ----
    // Plays a move: the board's part, then the end of the game or the turn
    // handed over, the increment, the check shake and a save after the slide.
    void ShowMove(const Move& move);
    // Shows a move the engine has taken back, with the clock and the save.
    void UndoShowMove(const Move& move);
    // Hands the turn to the side to move: the computer's turn starts, or the
    // pieces of that side take touches.
    void ChangePlayer();
    bool CheckComputerPlay() const;
    bool IsWhiteMove() const { return isWhiteMove_; }

    // ---- clocks ----
    void InitTimer();
    void UpdateTimer(float deltaTime);
    void AdjustTimer(bool add);

    // ---- hints and take-back ----
    // Starts a hint for the player to move. Refused while a search, a
    // computer turn or a take-back runs, and when it is not a human's turn.
    void GetHint();
    bool HintThinking() const { return hintThinking_; }
    void ForgetHint() { hintThinking_ = false; }
    void ClickUndo();
    bool CanUndo() const;
    bool CanHint() const;

    // ---- end of game ----
    bool CheckGameEnd();
    void StartShowGameEnd(GameEndInfo info);
    std::optional<GameEndInfo> EndInfo() const;
    bool CanResign() const;
    void Resign();

    // ---- searches ----
    // Stops a running search at once and puts the position it started from
    // back on the rules engine.
    void StopSearchNow();
    // Ends a pending computer turn, hint, take-back and result screen.
    void CancelTurnTasks();
    // A computer turn (its pause or search), a hint or a take-back during a
    // search is under way.
    bool Busy() const;
    bool ComputerTurnPending() const;
    // SaveScheduler::Turns.
    bool InterruptSearchForSave() override;
    void ResumeInterruptedSearch() override;
    // Forgets a search that a save stopped (the game is no longer played).
    void DropInterruptedSearch() { resumeComputerTurn_ = resumeHint_ = false; }

private:
    eng::Task ComputerMove();
    eng::Task TryGetMove();
    eng::Task ComputeThinkingUndo();
    eng::Task ShowGameEnd(GameEndInfo info);
    // After a search that ended in an error, the position it started from.
    void RecoverFromFailedSearch();
    void UndoOnePly();
    float BudgetSeconds() const;
    ChessMng& Chess() const;
    GameData& Data() const;
    ChessAIMng& AI() const;
    PanelUIMng& Panels() const;

    eng::SceneObject* host_;
    AppContext* context_;
    GameSession* session_;
    BoardView* view_;
    PlayerStrips* strips_;
    SaveScheduler* saves_;
    std::function<bool()> reviewing_;
    PanelUIMng* panels_ = nullptr;
    bool hintThinking_ = false;
    bool isWhiteMove_ = true;
    eng::TaskHandle computerTask_, hintTask_, undoTask_, endTask_;
    // A computer turn or hint that a save interrupted, to start again.
    bool resumeComputerTurn_ = false;
    bool resumeHint_ = false;
};
