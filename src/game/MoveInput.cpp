/*
 * Turns taps and drags on the board into moves. Select asks the rules engine for a piece's moves
 * and has the board view show them; TapCell then looks the tapped cell up in the view's move table
 * and passes a hit to the play or promotion callback. A drag selects and lifts the piece, follows
 * the pointer, and on release runs the button of the cell beneath it. The selection and its
 * targets live in the view, so a cell counts as a target only after a selection has filled that
 * table.
 */
#include "game/MoveInput.h"

#include "ai/ChessAIMng.h"
#include "context/AppContext.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "game/BoardUIMngShared.h"
#include "game/BoardView.h"
#include "game/PieceUI.h"
#include "rules/ChessMng.h"
#include "rules/Helper.h"
#include "storage/GameData.h"

using namespace boardui;

// The context and the view are kept as pointers and must outlive this object.
MoveInput::MoveInput(AppContext& context, BoardView& view, std::function<void(const Move&)> play,
                     std::function<void(const Move&)> askPromotion)
    : context_(&context), view_(&view), play_(std::move(play)), askPromotion_(std::move(askPromotion)) {}

void MoveInput::Select(PieceUI* piece) {
    // While the computer searches, the engine is in use, so its moves are not asked for and the
    // tap is dropped.
    if (!piece || context_->AI().thinking.load(std::memory_order_acquire)) return;
    if (context_->Data().GameState != GameState::Playing) return;
    int view = Helper::Index128ToUIBoard(piece->Index);
    PieceUI* first = nullptr;
    if (eng::Node* cell = view_->Cell(view); cell && cell->childCount() > 0) {
        first = cell->GetChild(0)->GetSceneObject<PieceUI>();
    }
    view_->ShowRangeInBoard(context_->Chess().GetMove(true, piece->Index).ToVector());
    view_->SetSelectPiece(first ? first : piece);
    view_->ShowSelect(piece->Column(), piece->Row());
}

void MoveInput::TapCell(int index) {
    if (context_->AI().thinking.load(std::memory_order_acquire)) return;
    const auto& targets = view_->MoveDic();
    auto it = targets.find(index);
    if (it != targets.end()) {
        // Copied out of the table, so the move stays valid even if the callback changes the table.
        Move move = it->second;
        if (Has(move, MoveType::Promotion)) {
            // Returns without clearing the range, so the targets stay marked while the piece is
            // being chosen.
            askPromotion_(move);
            return;
        }
        play_(move);
        view_->ClearRange();
        return;
    }
    // The cell is no target: the selected piece slides there, the error sounds, and it slides
    // back. It rejoins its home cell only when the second tween ends.
    PieceUI* p = view_->SelectPiece();
    if (!p) return;
    eng::Node* home = view_->Cell(Helper::Index128ToUIBoard(p->Index));
    eng::Node* target = view_->Cell(index);
    view_->Lift(p);
    BoardView* board = view_;
    eng::Tweens::Move(p->mTransform, target->Position(), kMoveTime * 0.5f)->OnComplete([board, p, home] {
        board->PlaySound(SoundType::MoveError);
        eng::Tweens::Move(p->mTransform, home->Position(), PieceUI::ReleaseTime * 0.5f)->OnComplete([p, home] {
            p->mTransform->SetParent(home, true);
            p->mTransform->anchoredPosition = {0, 0};
        });
    });
}

void MoveInput::ShowDropTarget(eng::Vec2 canvasPoint) {
    eng::Node* outline = view_->Nodes().DropOutline;
    if (!outline) return;
    eng::Node* target = nullptr;
    const auto& targets = view_->MoveDic();
    // Only cells in the move table can match, and the search stops at the first one under the
    // point. Elsewhere the outline is hidden.
    for (int view = 0; view < 64 && !target; ++view) {
        eng::Node* cell = view_->Cell(view);
        if (cell && targets.count(view) && cell->ContainsWorldPoint(canvasPoint)) target = cell;
    }
    outline->SetActive(target != nullptr);
    if (target) outline->anchoredPosition = target->anchoredPosition;
}

void MoveInput::HideDropTarget() {
    if (eng::Node* outline = view_->Nodes().DropOutline) outline->SetActive(false);
}

void MoveInput::BeginDrag(PieceUI& piece, const eng::PointerEvent& e) {
    Select(&piece);
    eng::Node* n = piece.mTransform;
    // Noted before Lift takes the piece out of its cell, since EndDrag needs that cell to send it
    // home.
    piece.parentGrid = n->parent();
    view_->Lift(&piece);
    // The drag begins once the finger has gone some way from where it went
    // down: the piece catches up at once, so it stays under the finger.
    n->SetPosition(n->Position() + (e.position - e.pressPosition));
    piece.curMousePos = e.position;
    // The dragged piece lets the pointer through, so that the cell beneath it can be found on
    // release.
    piece.SetRayBlock(false);
    // Lifted: a little larger, above every other piece (the lift layer is
    // drawn after the cells), with the target under the finger outlined.
    n->scale = {PieceUI::DragScale, PieceUI::DragScale};
    ShowDropTarget(e.position);
}

void MoveInput::Drag(PieceUI& piece, const eng::PointerEvent& e) {
    // Moves by the distance since the last event, not to the pointer itself, so a piece gripped
    // near its edge keeps that grip. curMousePos must be renewed each time, or the same distance
    // would be added again.
    piece.mTransform->SetPosition(piece.mTransform->Position() + (e.position - piece.curMousePos));
    piece.curMousePos = e.position;
    ShowDropTarget(e.position);
}

void MoveInput::EndDrag(PieceUI& piece, const eng::PointerEvent& e) {
    // Undone before any return below, so a piece dropped off the board can be picked up again.
    piece.SetRayBlock(true);
    eng::Node* n = piece.mTransform;
    n->scale = {1, 1};
    HideDropTarget();
    eng::Node* under = e.nodeUnderPointer;
    // Released off the board: the piece glides back to the cell it was lifted from. The selection
    // is not cleared here.
    if (!under || under->tag != "BoardGrid") {
        eng::Node* home = piece.parentGrid;
        if (!home) return;
        eng::Tweens::Move(n, home->Position(), PieceUI::ReleaseTime)->OnComplete([n, home] {
            n->SetParent(home, true);
            n->anchoredPosition = {0, 0};
        });
        view_->PlaySound(SoundType::MoveError);
        return;
    }
    // On the board the drop acts as a press of that cell's button, so dragging needs no move rules
    // of its own.
    if (auto* b = under->ButtonInParents()) b->Invoke();
}
