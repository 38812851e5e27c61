/*
 * Sets up a piece's touch area and two pictures once, then changes only its state and sprite when
 * it is used again. Init brings the piece into play and Unused hides it without destroying its
 * node. Taps and drags are passed on to the move input when there is one.
 */
#include "game/PieceUI.h"

#include <cctype>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "game/BoardView.h"
#include "game/MoveInput.h"
#include "resources/AudioMng.h"
#include "resources/Res.h"
#include "rules/Helper.h"

void PieceUI::Awake() {
    mTransform = node();
    image = &mTransform->AddImage();
    btn = &mTransform->AddButton();
    canvasG = &mTransform->AddCanvasGroup();
    auto& drag = mTransform->AddDragHandler();
    if (auto* c = mTransform->GetChild(0)) image2D = &c->AddImage();
    if (auto* c = mTransform->GetChild(1)) image3D = &c->AddImage();
    // The pictures let touches through, so that the piece's own image alone decides whether it can
    // be touched; SetActive switches just that one.
    if (image2D) image2D->raycastTarget = false;
    if (image3D) image3D->raycastTarget = false;
    // A copy made from the template carries the template's handlers: bind ours.
    btn->RemoveAllListeners();
    btn->AddListener([this] { ClickThis(); });
    // Assigning replaces a copied drag callback, while button listeners add up and so had to be
    // cleared first.
    drag.onBeginDrag = [this](const eng::PointerEvent& e) { OnBeginDrag(e); };
    drag.onDrag = [this](const eng::PointerEvent& e) { OnDrag(e); };
    drag.onEndDrag = [this](const eng::PointerEvent& e) { OnEndDrag(e); };
}

void PieceUI::Init(char type, int index, bool isWhite) {
    mTransform->SetActive(true);
    Index = index;
    InGame = true;
    // The colour must be set before UpdateUI, which reads it to choose the picture.
    IsWhite = isWhite;
    pieceType = type;
    UpdateUI(type);
}

void PieceUI::UpdateUI(char newType) {
    pieceType = newType;
    // Without a view (the template) the first theme.
    std::string name = Res::GetPieceUIPath(view ? view->Theme() : 1, newType, IsWhite);
    spriteName_ = name;
    bool is3D = view && view->Theme3D();
    if (image2D) mTransform->GetChild(0)->SetActive(!is3D);
    if (image3D) mTransform->GetChild(1)->SetActive(is3D);
    eng::Image* shown = is3D ? image3D : image2D;
    if (shown) shown->sprite = Res::GetSprite("ChessPiece", name);
}

void PieceUI::Unused() {
    InGame = false;
    mTransform->SetActive(false);
}

// Switches touch only: the piece stays visible, unlike after Unused.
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
    // Index 52 (0x34) is column 4 and row 3, and the row is printed as 4 because rows count from
    // 0.
    s += ": " + Helper::IntToABC(Column()) + std::to_string(Row() + 1) + " >>> " + (InGame ? "Alive" : "Dead");
    return s;
}

std::string PieceUI::SpriteName() const { return spriteName_; }

void PieceUI::ClickThis() {
    if (input) input->Select(this);
}

void PieceUI::OnBeginDrag(const eng::PointerEvent& e) {
    if (input) input->BeginDrag(*this, e);
}

void PieceUI::OnDrag(const eng::PointerEvent& e) {
    if (input) input->Drag(*this, e);
}

void PieceUI::OnEndDrag(const eng::PointerEvent& e) {
    if (input) {
        input->EndDrag(*this, e);
    } else {
        // With no input to finish the drag, the piece itself blocks rays again and goes back to
        // normal size.
        SetRayBlock(true);
        mTransform->scale = {1, 1};
    }
}
