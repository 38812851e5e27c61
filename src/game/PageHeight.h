#pragma once
// Fits the game page to the canvas's height. On a canvas taller than 1280
// units (a phone taller than 9 : 16) the strips and the board keep their place
// under the top edge, the move log grows by most of the extra height (it
// shows more moves) and the bar of buttons by the rest, keeping its buttons
// in its middle, so that no band of the screen is left empty.
#include "engine/SceneObject.h"

namespace eng {
class Node;
}
class GamePageMng;

class PageHeight : public eng::SceneObject {
public:
    // The page's geometry on a 1280-unit canvas, in reference units.
    struct Geometry {
        float logH, barY, barH;
    };
    PageHeight(eng::Node* page, GamePageMng* pageMng, Geometry geometry)
        : page_(page), pageMng_(pageMng), g_(geometry) {}
    void Update() override;
    // Lays the page out for a canvas of this height (once per height).
    void Fit(float height);

private:
    eng::Node* page_;
    GamePageMng* pageMng_;
    Geometry g_;
    float fitted_ = 1280;
};
