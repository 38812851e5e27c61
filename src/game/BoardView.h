#pragma once
// The board of the game page: the 64 cells and the pool of 32 pieces on them,
// the marks (the selected piece and its targets, a hint, the last move, the
// king in check), the board turned for a black player and the coordinates
// read from the side to move, the pieces' pictures for the theme, and the
// board's part of playing and taking back a move (the slide, a capture, the
// castling rook, the sound, the log line). It judges nothing and hands no
// turn over: the turn controller does.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Task.h"
#include "game/BoardNodes.h"
#include "resources/SoundType.h"
#include "rules/Move.h"
#include "rules/Squares.h"

class AppContext;
class AudioMng;
class ChessMng;
class GameData;
class GamePageMng;
class GameSession;
class MoveInput;
class PieceUI;
class PlayerStrips;

class BoardView {
public:
    // host runs the view's frame tasks (the shake of a king in check, the
    // pieces turning to the side to move). All outlive the view.
    BoardView(eng::SceneObject& host, const BoardNodes& nodes, AppContext& context, GameSession& session,
              PlayerStrips& strips);
    // The page controller whose move log the view writes to.
    void SetPage(GamePageMng* page) { page_ = page; }
    // The page's sound player (none: the board plays no sound).
    void SetAudio(AudioMng* audio) { audio_ = audio; }

    // ---- the pool ----
    // Forgets the pieces and the marks and shows the board picture of the theme.
    void ResetPool();
    // Makes the 32 pieces (tapped and dragged through input) and binds the
    // cells' taps to it.
    void MakePool(MoveInput& input);
    // Takes every piece off the board.
    void ClearChessBoard();
    // Lays the engine's position out with the pool; the pieces left over
    // wait as captured ones.
    void InitChessPiece();
    // The piece now stands on square (the board's record; the node follows).
    void UpdatePiece(PieceUI* piece, BoardIndex square);
    // Lifts a piece to the layer above the cells (on its way somewhere).
    void Lift(PieceUI* piece);

    // ---- themes and turning ----
    // The board picture, the cells' theme and every piece's picture.
    void ApplyTheme();
    int Theme() const;
    bool Theme3D() const;
    bool BoardRotated() const;
    void BoardRotate(bool isRotate);
    void ChangeColumnOrder();
    bool IsColumnRotated() const { return isColumnRotated_; }
    void ApplyColumnLayout();
    // Orders the cells so that, seen from where the pieces stand upright,
    // the nearer ranks are drawn last: a tall piece reaches into the cell
    // behind it and must not be covered by that cell's piece.
    void ApplyDrawOrder();
    // Two players with turning pieces: once the slide is over the pieces and
    // coordinates face the side to move, and the coordinates read from
    // black's side exactly while black is to move.
    void FaceSideToMove(bool white);
    void StopFacing();
    void FlipPiecesNow(bool isWhite);

    // ---- who may touch ----
    // No piece takes a tap (and the turn icons stop).
    void PiecesInactive();
    // Only the pieces of the side to move take a tap.
    void LetSideMove(bool white);
    void PiecesBlock(bool isBlock);

    // ---- moves ----
    // The board's part of playing move: made on the engine, the slide, a
    // capture, the castling rook, the sound, the log line and the marks.
    void PlayMoveOnBoard(const Move& move);
    // Shows a move the engine has taken back, and takes its log line away.
    void UndoShowMove(const Move& move);
    // The king to move shakes, after the slide, while it stands in check.
    void ShakeIfInCheck();
    // Ends the slides and shakes under way; with checkFlip the pieces face
    // the side to move again.
    void StopShakeAll(bool checkFlip, bool isUndo);
    void ShowGameLog(const Move& move);
    void ShowGameLog(const Move& move, const std::string& moveIndex);
    void PlayMoveSound(const Move& move);
    void PlaySound(SoundType sound);
    // The piece in the view cell is taken off the board (a capture).
    void CheckChessEat(ViewCell cell);
    // A captured piece comes back onto the square (a take-back).
    void ResumeEatenPiece(BoardIndex square, char pieceType);
    size_t CapturedPieceStackSize() const { return capturedPieceStack_.size(); }

    // ---- marks ----
    // The selected piece's targets (the cells that take a tap or a drop).
    void ShowRangeInBoard(const std::vector<Move>& targets);
    // A hint: its two squares tinted.
    void ShowRangeInBoard(const Move& hint);
    void ShowSelect(int column, int row);
    // No selection, targets or hint.
    void ClearRange();
    const std::map<int, Move>& MoveDic() const { return moveDic_; }
    PieceUI* SelectPiece() const { return selectPiece_; }
    void SetSelectPiece(PieceUI* piece) { selectPiece_ = piece; }
    std::optional<std::pair<int, int>> HintSquares() const { return hintSquares_; }
    // Puts the last-move marks and the check glow where the game stands: the
    // squares of the last move of the engine's history (none at the start)
    // and the square of the king to move when it is in check. Never called
    // while a search owns the engine.
    void UpdateBoardMarks();
    // Board indices (0x88) of the last move's squares and of the checked king.
    std::optional<std::pair<int, int>> LastMoveSquares() const { return lastMove_; }
    std::optional<int> CheckSquare() const { return checkSquare_; }

    // ---- the cells and the pool, for input, scripts and tests ----
    const BoardNodes& Nodes() const { return *nodes_; }
    eng::Node* Cell(int viewIndex) const { return nodes_->ChessGridTrans[viewIndex]; }
    // Board index of the square shown in a cell now.
    static int CellSquare(int viewIndex) { return (viewIndex % 8) * 16 + viewIndex / 8; }
    std::array<PieceUI*, 32>& PieceArr() { return pieceArr_; }
    std::array<PieceUI*, 64>& BoardPiece() { return boardPiece_; }
    std::array<PieceUI*, 2>& Kings() { return kings_; }

private:
    eng::Task ShowShake(bool isWhite);
    eng::Task FlipPieces(bool isWhite);
    // Puts a piece of the pool on the square (index, 0x88) as type and colour.
    void PutPiece(PieceUI* piece, char type, int index, bool isWhite);
    void PlaceInCell(PieceUI* piece, int viewIndex);
    void ResetCell(int viewIndex);
    GamePageMng& Page() const;
    ChessMng& Chess() const;
    GameData& Data() const;

    eng::SceneObject* host_;
    const BoardNodes* nodes_;
    AppContext* context_;
    GameSession* session_;
    PlayerStrips* strips_;
    GamePageMng* page_ = nullptr;
    AudioMng* audio_ = nullptr;
    std::array<PieceUI*, 32> pieceArr_{};
    std::array<PieceUI*, 64> boardPiece_{};
    std::array<PieceUI*, 2> kings_{};
    std::vector<PieceUI*> capturedPieceStack_;
    PieceUI* selectPiece_ = nullptr;
    std::map<int, Move> moveDic_;
    std::optional<std::pair<int, int>> hintSquares_;
    std::optional<std::pair<int, int>> lastMove_;
    std::optional<int> checkSquare_;
    bool isColumnRotated_ = false;
    int drawOrder_ = -1;  // 0: rank 8 drawn first, 1: rank 1 first; -1 not set yet
    int shakeGeneration_ = 0;
    eng::TaskHandle flipTask_;
};
