#pragma once
// The image part of a node: draws a sprite (or, without one, a flat colour
// with optional rounded corners) stretched over the node's rectangle.
#include "engine/Math.h"
#include "engine/Sprite.h"

namespace eng {

enum class FillMethod { Horizontal, Vertical };
enum class FillOrigin { Start, End };  // Start: left / bottom

class Image {
public:
    SpritePtr sprite;               // null: a flat rectangle in `color`
    Color color = Color::White();   // tint, multiplied with the sprite
    float fillAmount = 1;           // 0..1: the part of the image that is drawn
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Start;
    bool raycastTarget = true;      // takes touches (hit testing)
    bool preserveAspect = false;    // fit the sprite inside the rectangle, centred
    float cornerRadius = 0;         // rounded corners for flat rectangles, in canvas units
    bool enabled = true;            // drawn and hit-tested at all
};

}  // namespace eng
