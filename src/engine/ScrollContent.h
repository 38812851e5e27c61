#pragma once
// The scroll part of a node (the viewport): children are clipped to its
// rectangle, and dragging inside it moves `content` (a child) within its
// bounds. Content placement is ordinary anchored positions, so code may
// also scroll by setting the content's anchoredPosition.
namespace eng {

class Node;

class ScrollContent {
public:
    Node* content = nullptr;
    bool vertical = true;
    bool horizontal = false;
    bool clip = true;  // draw and hit children only inside the viewport
    // A flick keeps the content moving, slowing down to a stop; the
    // fraction of the speed kept after one second.
    bool inertia = true;
    float decelerationRate = 0.135f;
    // Canvas units per second while it glides (engine use).
    float velocityX = 0, velocityY = 0;
};

}  // namespace eng
