#include "game/PieceUI.h"

#include <cctype>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "game/BoardUIMng.h"
#include "resources/AudioMng.h"
#include "resources/Res.h"
#include "rules/Helper.h"
#include "storage/GameData.h"

void PieceUI::Awake() {
    mTransform = node();
    image = &mTransform->AddImage();
    btn = &mTransform->AddButton();
    canvasG = &mTransform->AddCanvasGroup();
    auto& drag = mTransform->AddDragHandler();
    if (auto* c = mTransform->GetChild(0)) image2D = &c->AddImage();
    if (auto* c = mTransform->GetChild(1)) image3D = &c->AddImage();
    if (image2D) image2D->raycastTarget = false;
    if (image3D) image3D->raycastTarget = false;
    // A copy made from the template carries the template's handlers: bind ours.
    btn->RemoveAllListeners();
    btn->AddListener([this] { ClickThis(); });
    drag.onBeginDrag = [this](const eng::PointerEvent& e) { OnBeginDrag(e); };
    drag.onDrag = [this](const eng::PointerEvent& e) { OnDrag(e); };
    drag.onEndDrag = [this](const eng::PointerEvent& e) { OnEndDrag(e); };
}

void PieceUI::Init(char type, int index, bool isWhite) {
    mTransform->SetActive(true);
    Index = index;
    InGame = true;
    IsWhite = isWhite;
    pieceType = type;
    UpdateUI(type);
    if (!board) return;
    int view = Helper::Index128ToUIBoard(index);
    board->BoardPiece()[view] = this;
    mTransform->SetParent(board->Cell(view), true);
    mTransform->anchoredPosition = {0, 0};
}

void PieceUI::UpdateUI(char newType) {
    pieceType = newType;
    const GameData& data = GameData::Instance();
    std::string name = board ? board->GetPieceUIPath(newType, IsWhite) : Res::GetPieceUIPath(data.Theme, newType, IsWhite);
    spriteName_ = name;
    bool is3D = data.IsTheme3D();
    if (image2D) mTransform->GetChild(0)->SetActive(!is3D);
    if (image3D) mTransform->GetChild(1)->SetActive(is3D);
    eng::Image* shown = is3D ? image3D : image2D;
    if (shown) shown->sprite = Res::GetSprite("ChessPiece", name);
}

void PieceUI::Unused() {
    InGame = false;
    mTransform->SetActive(false);
}

void PieceUI::SetActive(bool active) {
    if (image) image->raycastTarget = active;
}

void PieceUI::SetRayBlock(bool isBlock) {
    if (canvasG) canvasG->blocksRaycasts = isBlock;
}

std::string PieceUI::ToString() const {
    std::string s = IsWhite ? "White" : "Black";
    s += ' ';
    s += pieceType;
    s += ": " + Helper::IntToABC(Column()) + std::to_string(Row() + 1) + " >>> " + (InGame ? "Alive" : "Dead");
    return s;
}

std::string PieceUI::SpriteName() const { return spriteName_; }

void PieceUI::ClickThis() {
    if (board) board->ShowMove(this);
}

void PieceUI::OnBeginDrag(const eng::PointerEvent& e) {
    if (!board) return;
    board->ShowMove(this);
    parentGrid = mTransform->parent();
    board->ToSelectStorage(this);
    // The drag begins once the finger has gone some way from where it went
    // down: the piece catches up at once, so it stays under the finger.
    mTransform->SetPosition(mTransform->Position() + (e.position - e.pressPosition));
    curMousePos = e.position;
    SetRayBlock(false);
    // Lifted: a little larger, above every other piece (the lift layer is
    // drawn after the cells), with the target under the finger outlined.
    mTransform->scale = {DragScale, DragScale};
    board->ShowDropTarget(e.position);
}

void PieceUI::OnDrag(const eng::PointerEvent& e) {
    mTransform->SetPosition(mTransform->Position() + (e.position - curMousePos));
    curMousePos = e.position;
    if (board) board->ShowDropTarget(e.position);
}

void PieceUI::OnEndDrag(const eng::PointerEvent& e) {
    SetRayBlock(true);
    mTransform->scale = {1, 1};
    if (!board) return;
    board->HideDropTarget();
    eng::Node* under = e.nodeUnderPointer;
    if (!under || under->tag != "BoardGrid") {
        eng::Node* home = parentGrid;
        if (!home) return;
        eng::Tweens::Move(mTransform, home->Position(), ReleaseTime)->OnComplete([this, home] {
            mTransform->SetParent(home, true);
            mTransform->anchoredPosition = {0, 0};
        });
        board->PlaySound(SoundType::MoveError);
        return;
    }
    if (auto* b = under->ButtonInParents()) b->Invoke();
}
