#pragma once
// One piece of the board view's pool of 32: a touch area (its own image,
// button, canvas group and drag handler) with the flat piece picture as its
// first child and the three-dimensional one as its second. Made once from the
// piece template and re-skinned for every game. Its taps and drags go to the
// move input; the board view puts it on its square.
#include <string>

#include "engine/DragHandler.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace eng {
class Node;
class Image;
class Button;
class CanvasGroup;
}  // namespace eng

class BoardView;
class MoveInput;

class PieceUI : public eng::SceneObject {
public:
    static constexpr float ReleaseTime = 0.2f;

    char pieceType = 'p';
    int Index = 0;
    bool IsWhite = true;
    bool InGame = true;

    eng::Node* mTransform = nullptr;
    eng::Button* btn = nullptr;
    eng::Image* image = nullptr;
    eng::Image* image2D = nullptr;
    eng::Image* image3D = nullptr;
    eng::CanvasGroup* canvasG = nullptr;
    // While dragged: the cell it was lifted from and the finger's last point.
    eng::Node* parentGrid = nullptr;
    eng::Vec2 curMousePos{};
    // How much larger a dragged piece is drawn.
    static constexpr float DragScale = 1.18f;

    void Awake() override;
    eng::SceneObject* Clone() const override { return new PieceUI(*this); }

    // The board view whose pool it is, and the input its taps and drags go
    // to (both set when the view makes the pool).
    BoardView* view = nullptr;
    MoveInput* input = nullptr;

    // Shown again as type and colour on the square index (0x88); the view
    // puts it in the cell.
    void Init(char type, int index, bool isWhite);
    void UpdateUI(char newType);
    void Unused();
    void SetActive(bool active);
    void SetRayBlock(bool isBlock);
    std::string ToString() const;
    int Column() const { return Index & 15; }
    int Row() const { return Index >> 4; }
    // The name of the picture it shows (whether or not the assets have it).
    std::string SpriteName() const;

    void ClickThis();
    void OnBeginDrag(const eng::PointerEvent& e);
    void OnDrag(const eng::PointerEvent& e);
    void OnEndDrag(const eng::PointerEvent& e);

private:
    std::string spriteName_;
};
