#pragma once
// Move input on the board: a tap on a piece selects it and shows its targets,
// a tap on a target plays the move (a promotion asks for the piece first), a
// tap elsewhere slides the selected piece there and back with the error
// sound, and a piece dragged and dropped on a target plays the move (the
// target under the finger outlined on the way). The pieces hand their taps
// and drags here.
#include <functional>

#include "engine/DragHandler.h"
#include "engine/Math.h"
#include "rules/Move.h"

class AppContext;
class BoardView;
class PieceUI;

class MoveInput {
public:
    // play plays a move chosen on the board; askPromotion opens the chooser
    // of a promotion's piece. The context and the view outlive the input.
    MoveInput(AppContext& context, BoardView& view, std::function<void(const Move&)> play,
              std::function<void(const Move&)> askPromotion);

    // Selects a piece and shows its targets (nothing while a search runs or
    // no game is played).
    void Select(PieceUI* piece);
    // A tap on the cell of view index viewIndex.
    void TapCell(int viewIndex);
    void BeginDrag(PieceUI& piece, const eng::PointerEvent& e);
    void Drag(PieceUI& piece, const eng::PointerEvent& e);
    void EndDrag(PieceUI& piece, const eng::PointerEvent& e);
    // While a piece is dragged: outline the cell under the finger when it
    // would take the drop (a target of the selected piece), else none.
    void ShowDropTarget(eng::Vec2 canvasPoint);
    void HideDropTarget();

private:
    AppContext* context_;
    BoardView* view_;
    std::function<void(const Move&)> play_;
    std::function<void(const Move&)> askPromotion_;
};
