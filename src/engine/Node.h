#pragma once
// A node of the UI tree: a rectangle transform with a name, a tag, an active
// flag, ordered children and optional parts (image, text, button, canvas
// group, scroll content, drag handler) and scene objects.
//
// Layout follows the usual rect-transform rules. Canvas coordinates: origin
// at the bottom left of the 720 x 1280 canvas, y upwards. For a node with
// parent rectangle P (in the parent's local space):
//   anchor reference = P.min + P.size * lerp(anchorMin, anchorMax, pivot)
//   size             = P.size * (anchorMax - anchorMin) + sizeDelta
//   pivot point      = anchor reference + anchoredPosition   (in parent space)
//   local rectangle  = [-pivot * size, (1 - pivot) * size]
// and the node's space is the parent's space moved to the pivot point,
// turned by `rotation` (degrees, counter-clockwise, about the screen axis),
// then scaled by scale.x * cos(rotationY) and scale.y (rotationY turns the
// node about its vertical axis; it is drawn as a horizontal squeeze).
//
// Children are drawn after their parent, in child order (later on top).
// Nodes are owned by their parent; the scene roots are owned by the Engine.
// Destroy() removes a node at the end of the frame; until then it is inactive.
#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/DragHandler.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/ScrollContent.h"
#include "engine/Text.h"

namespace eng {

class Node {
public:
    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- identity
    std::string name;
    std::string tag;

    // ---- rect transform
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    float rotation = 0;   // degrees about the screen axis
    float rotationY = 0;  // degrees about the vertical axis
    Vec2 scale{1, 1};

    // Anchors at one point (x, y of the parent, 0..1), the pivot and size.
    Node& SetAnchor(Vec2 anchor, Vec2 pivotPoint = {0.5f, 0.5f});
    // Fill the parent, inset by the margins (left, bottom, right, top).
    Node& Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Place by the parent's top-left corner: x to the right, y downwards,
    // measured to this node's top-left corner, with its size.
    Node& PlaceTopLeft(float x, float y, float width, float height);
    Node& SetSize(Vec2 size) { sizeDelta = size; return *this; }
    Node& SetPos(Vec2 pos) { anchoredPosition = pos; return *this; }

    // The node's rectangle in its own space.
    Rect LocalRect() const;
    // Size of the rectangle (differs from sizeDelta with stretched anchors).
    Vec2 RectSize() const { return LocalRect().Size(); }
    // Local space -> canvas space.
    Affine LocalToWorld() const;
    // Canvas position of the pivot point ("position").
    Vec2 Position() const;
    // Moves the node so that its pivot lands on a canvas position.
    void SetPosition(Vec2 canvasPosition);
    // Rotation about the screen axis relative to the canvas (sum of the
    // rotations of the node and its ancestors), and setting it.
    float WorldRotation() const;
    void SetWorldRotation(float degrees);
    // Canvas position of a point of the rectangle given in 0..1 of it.
    Vec2 WorldPoint(Vec2 normalized) const;
    bool ContainsWorldPoint(Vec2 canvasPoint) const;

    // ---- tree
    Node* parent() const { return parent_; }
    const std::vector<Node*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Node* GetChild(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // A new child at the end of the child list.
    Node* AddChild(std::string childName = "Node");
    // Moves this node under another parent (at the end of its children).
    // worldPositionStays: keep where it is on screen (position, rotation and
    // scale are adjusted); false keeps the local values.
    void SetParent(Node* newParent, bool worldPositionStays = true);
    // Takes a node that has no parent (made with std::make_unique).
    Node* Adopt(std::unique_ptr<Node> child);
    // The child with that name; "a/b" walks down; null when absent.
    Node* Find(const std::string& path) const;
    // Depth-first search of the subtree (this node included).
    Node* FindDeep(const std::string& childName);
    bool IsAncestorOf(const Node* other) const;
    // "Root/Parent/Node"
    std::string Path() const;

    // ---- active flags
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // ---- parts (each node has at most one of each)
    Image& AddImage();
    Text& AddText();
    Button& AddButton();
    CanvasGroup& AddCanvasGroup();
    ScrollContent& AddScrollContent();
    DragHandler& AddDragHandler();
    Image* image() const { return image_.get(); }
    Text* text() const { return text_.get(); }
    Button* button() const { return button_.get(); }
    CanvasGroup* canvasGroup() const { return canvasGroup_.get(); }
    ScrollContent* scrollContent() const { return scroll_.get(); }
    DragHandler* dragHandler() const { return drag_.get(); }
    // The nearest part of a kind on this node or its ancestors.
    Button* ButtonInParents() const;
    // Alpha of the canvas groups above and on this node multiplied.
    float GroupAlpha() const;
    bool BlocksRaycasts() const;   // no canvas group on the way up switches it off
    bool GroupsInteractable() const;

    // ---- scene objects
    template <class T, class... Args>
    T* AddSceneObject(Args&&... args) {
        auto obj = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = obj.get();
        AttachSceneObject(std::move(obj));
        return raw;
    }
    template <class T>
    T* GetSceneObject() const {
        for (auto& o : objects_)
            if (auto* t = dynamic_cast<T*>(o.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetSceneObjectInParents() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetSceneObject<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<SceneObject>>& sceneObjects() const { return objects_; }
    void AttachSceneObject(std::unique_ptr<SceneObject> obj);

    // ---- making and destroying
    // A copy of `source` and its subtree (transforms, parts with their
    // handlers, tags, active flags, and scene objects that implement Clone)
    // under `parent` (at the end). Copied scene objects get Awake.
    static Node* Instantiate(const Node& source, Node* parent);
    // Removes the node and its subtree at the end of the frame (at once
    // when no engine runs). It is inactive from now on.
    static void Destroy(Node* node);
    bool destroyed() const { return destroyPending_; }

    // The rectangle (in its own space) and the transform into the parent's
    // space, given the parent's rectangle.
    void Layout(const Rect& parentRect, Rect* rect, Affine* toParent) const;
    // Filled by Engine::Layout() each drawn frame: canvas transform, own
    // rectangle, and alpha of the canvas groups above.
    Affine layoutWorld;
    Rect layoutRect;
    float layoutAlpha = 1;

    // Scratch pointer for the owner's use (never touched by the engine).
    void* userData = nullptr;

private:
    friend class Engine;
    std::unique_ptr<Node> DetachFromParent();
    void NotifyDestroyTree();
    bool destroyNotified_ = false;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;  // owned
    bool active_ = true;
    bool destroyPending_ = false;
    std::unique_ptr<Image> image_;
    std::unique_ptr<Text> text_;
    std::unique_ptr<Button> button_;
    std::unique_ptr<CanvasGroup> canvasGroup_;
    std::unique_ptr<ScrollContent> scroll_;
    std::unique_ptr<DragHandler> drag_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
public:
    // Per-node cache of the renderer (text picture); engine use only.
    struct RenderCache;
    std::unique_ptr<RenderCache, void (*)(RenderCache*)> renderCache{nullptr, nullptr};
    // Lets go of the picture the renderer made of this node's text (a node
    // that is kept but not drawn for long); it is made again when the node
    // is next drawn.
    void ReleaseRenderCache() { renderCache.reset(); }
    bool HasRenderCache() const { return renderCache != nullptr; }
};

}  // namespace eng
