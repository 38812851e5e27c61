#pragma once
// The canvas group part of a node: its alpha multiplies the alpha of the
// node and everything under it; when it does not block touches, nothing
// in the subtree can be hit (touches fall through to what lies below).
namespace eng {

class CanvasGroup {
public:
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;  // false: buttons in the subtree do nothing
};

}  // namespace eng
