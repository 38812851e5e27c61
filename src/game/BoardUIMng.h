#pragma once
// The game controller and board view of the game page: starting games of every
// kind, the board of 64 cells with its pool of 32 pieces, move input, the turn
// loop with the computer, clocks, hints, take-back, the end of a game, saving
// and resuming.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rules/Move.h"
#include "storage/GameEndInfo.h"
#include "storage/GameState.h"

class PieceUI;
class ChessMng;

class BoardUIMng {
public:
    BoardUIMng();
    ~BoardUIMng();
    BoardUIMng(const BoardUIMng&) = delete;
    BoardUIMng& operator=(const BoardUIMng&) = delete;

    // The controller of the running scene; a standalone one is made on first
    // use when no scene made one (tests).
    static BoardUIMng& Instance();
    static BoardUIMng* instance;

    static constexpr float MoveTime = 0.3f;

    // ---- Set-up and starting games (home, setup, puzzle and result screens) ----
    // Builds the board view once (cells, pool of 32 pieces); later calls do nothing.
    void Init();
    bool IsInit() const { return isInit_; }
    void StartNewGame(int dif, bool isWhite, int timer, int addTime, bool isOnePlayer);
    // A two-player game without clocks from fen; an invalid FEN or one with
    // more than 32 pieces is refused: false, an error line, nothing changed.
    bool StartCustomizedGame(const std::string& fen);
    void StartChallengeGame(const std::string& fen);
    void GameInit();
    void InitGameInfo();
    // Resumes the saved game (the home screen's resume button).
    void LoadGame();
    // Saves the game (the game menu's buttons before they leave the game).
    void StartDataSave();

    // ---- Application notices (the game scene forwards them) ----
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

    // ---- Board view ----
    void ClearChessBoard();
    void InitChessPiece();
    void ChangeTheme();
    void UpdateUIRes();
    void UpdateLogUIRes();
    void BoardRotate(bool isRotate);
    void ChangeColumnOrder();
    void FlipPiecesNow(bool isWhite);
    void PiecesInactive();
    void PiecesBlock(bool isBlock);
    void CheckIconRotate(bool isStart);
    void StopRotate();
    void RotateIcon(bool color);
    std::string GetPieceUIPath(char pieceType, bool isWhite) const;
    bool IsColumnRotated() const { return isColumnRotated_; }
    bool BoardRotated() const { return boardRotated_; }

    // ---- Moves ----
    void ShowMove(PieceUI* piece);        // select a piece and show its targets
    void ShowMove(const Move& move);      // play a move
    void UndoShowMove(const Move& move);  // show a move the engine has taken back
    void ClickMovableGrid(int index);     // tap on the cell of view index `index`
    void ChangePlayer();
    bool CheckComputerPlay() const;
    void StopShakeAll(bool checkFlip, bool isUndo);
    void ShowGameLog(const Move& move);
    void ShowGameLog(const Move& move, const std::string& moveIndex);
    PieceUI* SelectPiece() const { return selectPiece_; }
    void SetSelectPiece(PieceUI* piece) { selectPiece_ = piece; }

    // ---- Square marking ----
    void ShowRangeInBoard(const std::vector<Move>& targets);
    void ShowRangeInBoard(const Move& hint);
    void ShowSelect(int column, int row);
    void ClearRange();
    const std::map<int, Move>& MoveDic() const { return moveDic_; }

    // ---- Clocks ----
    void InitTimer();
    void UpdateTimer(float deltaTime);
    void AdjustTimer(bool add);
    static std::string FormatTimer(float seconds);

    // ---- Hints, take-back ----
    void GetHint();
    bool HintThinking() const { return hintThinking_; }
    void ClickUndo();  // the take-back button's work (GamePageMng::ClickUndo)

    // ---- End of game ----
    bool CheckGameEnd();
    void StartShowGameEnd(GameEndInfo info);

    // ---- Captured pieces ----
    void CheckChessEat(int index);
    void ResumeEatenPiece(int index, char pieceType);
    void UpdateCapturedLog();
    void SaveCapturedDict();
    void LoadCapturedDict();
    const std::vector<std::pair<char, int>>& CapturedPieceDict() const { return capturedPieceDict_; }

    // ---- State for screens, scripts and tests ----
    // A computer turn (its pause or its search) or a hint is under way.
    bool Busy() const;
    // True while the computer's turn is pending or searching.
    bool ComputerTurnPending() const { return computerTask_ != 0; }
    bool IsWhiteMove() const { return isWhiteMove_; }
    std::optional<std::pair<int, int>> HintSquares() const { return hintSquares_; }
    // Scripted input: tap or drag by square name ("e2"), wherever the board is
    // turned. False when the square name is bad or nothing there takes it.
    bool TapSquare(const std::string& square);
    bool DragSquare(const std::string& from, const std::string& to);

    std::array<PieceUI*, 32>& PieceArr() { return pieceArr_; }
    std::array<PieceUI*, 64>& BoardPiece() { return boardPiece_; }
    std::array<PieceUI*, 2>& Kings() { return kings_; }
    size_t CapturedPieceStackSize() const { return capturedPieceStack_.size(); }
    static constexpr std::array<char, 10> TypeIndex{'q', 'r', 'b', 'n', 'p', 'Q', 'R', 'B', 'N', 'P'};

private:
    struct View;  // the node tree of the board and its strips
    friend class PieceUI;

    bool isInit_ = false;
    bool hintThinking_ = false;
    bool isWhiteMove_ = true;
    bool isColumnRotated_ = false;
    bool boardRotated_ = false;
    bool iconRotate_ = false;
    GameState gameStateForPause_ = GameState::GameStart;
    PieceUI* selectPiece_ = nullptr;
    std::array<PieceUI*, 32> pieceArr_{};
    std::array<PieceUI*, 64> boardPiece_{};
    std::array<PieceUI*, 2> kings_{};
    std::vector<PieceUI*> capturedPieceStack_;
    std::vector<std::pair<char, int>> capturedPieceDict_;  // in order of first entry
    std::map<int, Move> moveDic_;
    std::array<char, 2> last2Move_{'k', 'k'};
    std::optional<std::pair<int, int>> hintSquares_;
    int computerTask_ = 0;
    std::unique_ptr<View> view_;
};
