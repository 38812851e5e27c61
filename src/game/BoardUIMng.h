#pragma once
// The game controller of the game page, the scene object the screens, the
// scripts and the tests talk to. It starts games of every kind, resumes the
// saved one and runs the scene object's calls (frame, pause, quit); the rest
// of its operations are entry points that hand the work to the objects it
// owns, one concern each:
//   BoardView       the cells, the pool of 32 pieces, the marks, turning, themes
//   PlayerStrips    the names, clocks, turn icons and captured trays
//   MoveInput       selection, taps, drag and drop
//   TurnController  playing a move, the computer's turn, hints, take-back,
//                   the clocks, the end of a game
//   SaveScheduler   when the game is written to the store
//   ReviewController looking back over a game, a puzzle's solution
// The game's record is GameSession's.
//
// The node tree it works on (cells, strips, icons, ...) is made by the game
// page layout (game/GameScene.h) and handed in as BoardUIMng::Nodes before the
// scene object is added.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "context/AppContext.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "game/BoardNodes.h"
#include "game/BoardUIMngShared.h"
#include "game/BoardView.h"
#include "game/GameActions.h"
#include "game/GameReview.h"
#include "game/GameSession.h"
#include "game/MoveInput.h"
#include "game/PlayerStrips.h"
#include "game/ReviewController.h"
#include "game/SaveScheduler.h"
#include "game/TurnController.h"
#include "resources/SoundType.h"
#include "rules/Move.h"
#include "rules/Squares.h"
#include "storage/GameEndInfo.h"
#include "storage/GameState.h"

namespace eng {
class Node;
}
class PieceUI;
class ChessMng;
class GamePageMng;
class PanelUIMng;
class AudioMng;

class BoardUIMng : public eng::SceneObject, public GameActions {
public:
    // The nodes of the board view and of the two player strips.
    using Nodes = BoardNodes;

    // On the running application context (AppContext::Current()).
    BoardUIMng();
    explicit BoardUIMng(const Nodes& nodes);
    // On context: its records, engine, computer player and language service
    // are the ones this controller uses.
    BoardUIMng(const Nodes& nodes, AppContext& context);
    ~BoardUIMng() override;
    // The page controller of the same page, the screen manager of the scene
    // and the page's sound player (AddGameScene hands them in).
    void SetPage(GamePageMng* page) {
        page_ = page;
        view_.SetPage(page);
        review_.SetPage(page);
    }
    void SetPanels(PanelUIMng* panels) {
        panels_ = panels;
        turns_.SetPanels(panels);
        review_.SetPanels(panels);
    }
    void SetAudio(AudioMng* audio) { view_.SetAudio(audio); }

    // The controller of the running scene (AddGameScene makes it); with none
    // the process stops with a message.
    static BoardUIMng& Instance();
    static BoardUIMng* instance;

    static constexpr float MoveTime = boardui::kMoveTime;
    static constexpr std::array<char, 10> TypeIndex = PlayerStrips::TypeIndex;

    // ---- scene object ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // ---- set-up and starting games (home, setup, puzzle and result screens) ----
    // Builds the pool of 32 pieces and binds the cells, once; later calls do nothing.
    void Init() override;
    bool IsInit() const override { return isInit_; }
    void StartNewGame(int dif, bool isWhite, int timer, int addTime, bool isOnePlayer) override;
    // A two-player game without clocks from fen. A text that is not a playable
    // position is refused: false, an error line, the current game kept.
    // moves (a game read from PGN, legal from fen on) are played first: they
    // stand in the move log and can be taken back, and the game goes on from
    // the position after them.
    bool StartCustomizedGame(const std::string& fen, const std::vector<Move>& moves = {}) override;
    // "Play from here": as StartCustomizedGame, against the computer at level
    // dif (the player on the side isWhite) or of two players; the game is
    // saved and resumed like any other and never counted in the statistics.
    bool StartPositionGame(const std::string& fen, const std::vector<Move>& moves, bool isOnePlayer, int dif,
                           bool isWhite) override;
    // A puzzle from its position text. A text that is not a position that
    // can be played (unreadable, or already mate or stalemate) is refused:
    // false, an error line, nothing changed. PuzzleProblem says why, in
    // words for the player (empty when the puzzle can be played).
    bool StartChallengeGame(const std::string& fen) override;
    static std::string PuzzleProblem(const std::string& fen);
    void GameInit();
    void InitGameInfo() { strips_.ShowPlayers(); }
    // White's material lead from the pieces taken (q 9, r 5, b 3, n 3, p 1);
    // negative when black leads.
    int MaterialLead() const { return strips_.MaterialLead(); }
    // Shows the page's texts in the language of now (after a language choice).
    void RefreshTexts() override;
    // Resumes the saved game (the home screen's resume button). False, with
    // an error line, when the stored game cannot be read back.
    [[nodiscard]] bool LoadGame() override;
    // Saves the game (the game menu's buttons before they leave the game).
    void StartDataSave() override;
    // The game menu's choices for a game in progress. Resign ends the game as
    // lost by GameData::ResigningSide (a search is stopped first); CanResign
    // is false when no game is being played or it is a puzzle.
    bool CanResign() const override { return turns_.CanResign(); }
    void Resign() override { turns_.Resign(); }
    // Two players with the pieces not turning: the board is turned to the
    // view a black player has, and back.
    bool CanFlipBoard() const override;
    void FlipBoard() override;
    // A setting changed: it is written to the store at once (with the game in
    // progress, when there is one).
    void SaveSettings() override { saves_.SaveSettings(); }
    // Writes the game in progress and both records to the store now: the
    // position (the search's copy while it thinks), resumable unless it is
    // the starting position. After every move this runs once the slide is
    // over (a pending save is written at once when the next move comes).
    bool SaveProgress() { return saves_.SaveProgress(); }
    bool MoveSavePending() const { return saves_.MoveSavePending(); }
    // Why the last write to the store failed; empty after a good one.
    const std::string& LastSaveError() const override { return saves_.LastSaveError(); }

    // ---- looking back over a finished game (ReviewController) ----
    // The result screen's Review: the final position, the review bar over
    // the bottom strip and the move log's rows as buttons that jump to their
    // move. Nothing moves on the board, nothing is counted and the game is no
    // longer offered for resuming. Nothing happens unless the game is over.
    void StartReview() override { review_.StartReview(); }
    // Ends a review or a solution being played, with the game's final
    // position back on the engine; every game start calls it.
    void StopReview() { review_.StopReview(); }
    // A game of two players under way with moves (a pasted one, for its
    // analysis) looked back over: it ends there, uncounted.
    bool CanReviewUnderWay() const override { return review_.CanReviewUnderWay(); }
    void ReviewGameUnderWay() override { review_.ReviewGameUnderWay(); }
    // A review is shown or a puzzle's solution is being played.
    bool Reviewing() const override { return review_.Reviewing(); }
    // The position after ply moves (0 = the start), with its marks, captured
    // counts and log row highlighted.
    void ReviewShow(int ply) { review_.ReviewShow(ply); }
    const GameReview& Review() const override { return review_.Review(); }
    // The log entry highlighted (1 = the first), none at the start position.
    std::optional<int> ReviewRow() const { return review_.ReviewRow(); }
    // A game kept in My games, in the review: its players on the strips, its
    // moves in the log, the bar's ways out back to the list and home. The saved unfinished game, its settings and the
    // statistics are left as they are. False when the game does not replay.
    bool ReviewKeptGame(const MyGame& game) override { return review_.ReviewKeptGame(game); }
    // Two players across a table: the top strip (name, clock, captured
    // pieces) is turned to face the player on that side. A choice of the
    // two-player setup, kept under its own store key.
    static constexpr const char* AcrossTableKey = PlayerStrips::AcrossTableKey;
    // After a failed puzzle: its position again, then the mating line played
    // slowly with the moves in the log, then the review over it. The puzzle
    // stays failed and nothing is counted.
    void ShowSolution() override { review_.ShowSolution(); }
    bool SolutionPlaying() const { return review_.SolutionPlaying(); }

    // ---- board view (BoardView, PlayerStrips) ----
    void ClearChessBoard() { view_.ClearChessBoard(); }
    void InitChessPiece() { view_.InitChessPiece(); }
    void UpdatePiece(PieceUI* piece, BoardIndex square) { view_.UpdatePiece(piece, square); }
    void ChangeTheme() override;
    void UpdateUIRes() { view_.ApplyTheme(); }
    void UpdateLogUIRes();
    void BoardRotate(bool isRotate) { view_.BoardRotate(isRotate); }
    void ChangeColumnOrder() { view_.ChangeColumnOrder(); }
    void FlipPiecesNow(bool isWhite) { view_.FlipPiecesNow(isWhite); }
    void PiecesInactive() { view_.PiecesInactive(); }
    void PiecesBlock(bool isBlock) { view_.PiecesBlock(isBlock); }
    void RotateIcon(bool color) { strips_.ShowTurn(color); }
    void CheckIconRotate(bool isStart) { strips_.SpinIcons(isStart, turns_.IsWhiteMove()); }
    void StopRotate() { strips_.StopTurnIcons(); }
    std::string GetPieceUIPath(char pieceType, bool isWhite) const;
    bool IsColumnRotated() const { return view_.IsColumnRotated(); }
    bool BoardRotated() const { return view_.BoardRotated(); }
    eng::Node* Cell(int viewIndex) const { return view_.Cell(viewIndex); }
    const Nodes& SceneNodes() const { return nodes_; }

    // ---- moves (MoveInput, BoardView) ----
    void ShowMove(PieceUI* piece) { input_.Select(piece); }  // select a piece and show its targets
    void ShowMove(const Move& move) { turns_.ShowMove(move); }  // play a move
    void UndoShowMove(const Move& move) { turns_.UndoShowMove(move); }  // show a move the engine has taken back
    void ToSelectStorage(PieceUI* piece) { view_.Lift(piece); }
    void ClickMovableGrid(int index) { input_.TapCell(index); }  // tap on the cell of view index `index`
    void ChangePlayer() { turns_.ChangePlayer(); }
    bool CheckComputerPlay() const { return turns_.CheckComputerPlay(); }
    void PlayMoveSound(const Move& move) { view_.PlayMoveSound(move); }
    void StopShakeAll(bool checkFlip, bool isUndo) { view_.StopShakeAll(checkFlip, isUndo); }
    void ShowGameLog(const Move& move) { view_.ShowGameLog(move); }
    void ShowGameLog(const Move& move, const std::string& moveIndex) { view_.ShowGameLog(move, moveIndex); }
    PieceUI* SelectPiece() const { return view_.SelectPiece(); }

    // ---- square marking (BoardView) ----
    void ShowRangeInBoard(const std::vector<Move>& targets) { view_.ShowRangeInBoard(targets); }
    void ShowRangeInBoard(const Move& hint) { view_.ShowRangeInBoard(hint); }
    void ShowSelect(int column, int row) { view_.ShowSelect(column, row); }
    void ClearRange() { view_.ClearRange(); }
    const std::map<int, Move>& MoveDic() const { return view_.MoveDic(); }
    // The last-move marks and the check glow where the game stands; called
    // after every move, take-back and game start, never while a search owns
    // the engine.
    void UpdateBoardMarks() { view_.UpdateBoardMarks(); }
    // Board indices (0x88) of the last move's squares and of the checked king.
    std::optional<std::pair<int, int>> LastMoveSquares() const { return view_.LastMoveSquares(); }
    std::optional<int> CheckSquare() const { return view_.CheckSquare(); }

    // ---- clocks ----
    void InitTimer() { turns_.InitTimer(); }
    void UpdateTimer(float deltaTime) { turns_.UpdateTimer(deltaTime); }
    void AdjustTimer(bool add) { turns_.AdjustTimer(add); }
    // "{minutes:D2} : {seconds:D2}"; a negative value shows as 00 : 00.
    static std::string FormatTimer(float seconds) { return PlayerStrips::FormatTimer(seconds); }

    // ---- hints, take-back ----
    // Starts a hint for the player to move. Refused while a search, a
    // computer turn or a take-back runs, and when it is not a human's turn.
    void GetHint() { turns_.GetHint(); }
    bool HintThinking() const { return turns_.HintThinking(); }
    // The take-back button.
    void ClickUndo() { turns_.ClickUndo(); }
    // Whether the take-back and hint buttons would do anything now; the page
    // shows them disabled when not.
    bool CanUndo() const { return turns_.CanUndo(); }
    bool CanHint() const { return turns_.CanHint(); }

    // ---- end of game ----
    bool CheckGameEnd() { return turns_.CheckGameEnd(); }
    // How the game ended, while it stands ended (nothing while it is played).
    std::optional<GameEndInfo> EndInfo() const override { return turns_.EndInfo(); }

    // ---- captured pieces ----
    // The piece in the view cell is taken off the board (a capture).
    void CheckChessEat(ViewCell cell) { view_.CheckChessEat(cell); }
    // A captured piece comes back onto the square (a take-back).
    void ResumeEatenPiece(BoardIndex square, char pieceType) { view_.ResumeEatenPiece(square, pieceType); }
    void UpdateCapturedLog() { strips_.ShowCaptured(); }
    void SaveCapturedDict() { session_.SaveCapturedDict(); }
    void LoadCapturedDict() { session_.LoadCapturedDict(); }
    const std::vector<std::pair<char, int>>& CapturedPieceDict() const { return session_.CapturedPieceDict(); }
    size_t CapturedPieceStackSize() const { return view_.CapturedPieceStackSize(); }

    // ---- state for screens, scripts and tests ----
    GameSession& Session() { return session_; }
    // A computer turn (its pause or search), a hint or a take-back during a
    // search is under way.
    bool Busy() const override { return turns_.Busy(); }
    bool ComputerTurnPending() const { return turns_.ComputerTurnPending(); }
    bool IsWhiteMove() const { return turns_.IsWhiteMove(); }
    std::optional<std::pair<int, int>> HintSquares() const { return view_.HintSquares(); }
    // Board index of the square shown in a cell now (the board may be turned
    // and its columns reversed).
    int CellSquare(int viewIndex) const { return BoardView::CellSquare(viewIndex); }
    std::array<PieceUI*, 32>& PieceArr() { return view_.PieceArr(); }
    std::array<PieceUI*, 64>& BoardPiece() { return view_.BoardPiece(); }
    std::array<PieceUI*, 2>& Kings() { return view_.Kings(); }
    std::array<char, 2> Last2Move() const { return strips_.Last2Move(); }
    bool IconRotate() const { return strips_.IconRotate(); }

private:
    bool StartFromPosition(const std::string& fen, const std::vector<Move>& moves, const std::function<bool()>& begin);
    void RewriteRestoredLog();
    static void SetText(eng::Node* node, const std::string& text) { PlayerStrips::SetText(node, text); }

    GameData& Data() const { return context_->Data(); }
    PlayerData& Players() const { return context_->Player(); }
    ChessAIMng& AI() const { return context_->AI(); }
    LanguageService& Language() const { return context_->Language(); }
    GamePageMng& Page() const;
    PanelUIMng& Panels() const;

    Nodes nodes_;
    AppContext* context_;
    GamePageMng* page_ = nullptr;
    PanelUIMng* panels_ = nullptr;
    ChessMng* chessMng = nullptr;
    // The game's state and flow that need no scene node.
    GameSession session_;
    PlayerStrips strips_;
    BoardView view_;
    MoveInput input_;
    SaveScheduler saves_;
    TurnController turns_;
    ReviewController review_;
    bool isInit_ = false;
    GameState gameStateForPause_ = GameState::GameStart;
    std::string thinkingText_ = "Thinking…", hintText_ = "Finding a hint…";
};
