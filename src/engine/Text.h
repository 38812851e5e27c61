#pragma once
// The text part of a node: a text field drawn inside the node's rectangle.
// Latin text uses DejaVu Sans (bold when asked); every character that font
// lacks (Chinese) comes from Droid Sans Fallback.
#include <string>

#include "engine/Math.h"

namespace eng {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

class Text {
public:
    // Set the fields freely; the drawn picture is rebuilt when they change.
    std::string text;
    float fontSize = 30;   // canvas units
    bool bold = false;
    Color color = Color::Hex("#F3F4F7");
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = true;       // break lines at the rectangle's width ('\n' always breaks)
    float lineSpacing = 1;  // multiple of the font's line height
    bool raycastTarget = false;
    bool enabled = true;

    // The size the text needs when laid out with lines at most maxWidth
    // wide (no limit when <= 0), in canvas units. Zero without fonts.
    Vec2 PreferredSize(float maxWidth) const;
};

}  // namespace eng
