#pragma once
// A thin bar just right of a scrolled view that shows that the view
// scrolls, how much of its content it shows and where: shown only while the
// content runs past the view. Its node is named "ScrollBar"; it follows the
// content every frame.
#include "engine/SceneObject.h"

namespace eng {
class Node;
}

class ScrollBar : public eng::SceneObject {
public:
    // Makes the bar beside `viewport` (a node with scroll content), in the
    // viewport's parent, and returns it.
    static ScrollBar* Add(eng::Node* viewport);

    explicit ScrollBar(eng::Node* viewport = nullptr) : viewport_(viewport) {}
    void Update() override;
    // Puts the bar where the content stands now (also done every frame).
    void Refresh();

private:
    eng::Node* viewport_ = nullptr;
};
