#pragma once
// Drag events for a node. A drag starts when the finger, pressed on the
// node (or on a child without a handler of its own), moves more than
// Engine::kDragThreshold canvas units; a started drag is not a tap.
#include <functional>

#include "engine/Math.h"

namespace eng {

class Node;

struct PointerEvent {
    Vec2 position;       // canvas coordinates of the finger now
    Vec2 delta;          // movement since the previous event
    Vec2 pressPosition;  // where the finger went down
    Node* pressed = nullptr;          // the node hit when the finger went down
    Node* dragged = nullptr;          // the node whose handler gets the drag
    // The topmost node that takes touches under the finger at this event
    // (at release: the node the drag ends over), canvas groups honoured.
    Node* nodeUnderPointer = nullptr;
};

class DragHandler {
public:
    std::function<void(const PointerEvent&)> onBeginDrag;
    std::function<void(const PointerEvent&)> onDrag;
    std::function<void(const PointerEvent&)> onEndDrag;
};

}  // namespace eng
