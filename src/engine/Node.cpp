/*
 * Places rectangles in a tree on the canvas, keeps the tree's links consistent, and copies and
 * frees subtrees. The geometry queries work everything out afresh by walking the parent links, so
 * a changed transform field counts from the next call; active state, group alpha and raycast
 * blocking are found by the same walk. A parent owns its children through raw pointers, so parent_
 * and the child list have to change together. While an engine runs, removing a node with a parent
 * only marks and queues it, and scene objects are told before memory is freed.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/Engine.h"
#include "engine/Tween.h"

namespace eng {

Node::Node(std::string n) : name(std::move(n)) {}

// Does not take the node out of its parent's child list, so a node that still has a parent must be
// detached before it is deleted, as Destroy does.
Node::~Node() {
    // Every scene object of the subtree hears OnDestroy before any node of
    // it is freed, so that what they still touch is there.
    if (!destroyNotified_) NotifyDestroyTree();
    Engine* engine = Engine::Current();
    for (Node* child : children_) {
        // Cleared first, so that nothing called from the child's destructor can walk up into this
        // half-destroyed node.
        child->parent_ = nullptr;
        delete child;
    }
    children_.clear();
    objects_.clear();
    if (TweenManager* tweens = TweenManager::Current()) tweens->ForgetNode(this);
    if (engine) engine->OnNodeDestroyed(this);
}

void Node::NotifyDestroyTree() {
    destroyNotified_ = true;
    Engine* engine = Engine::Current();
    // The size is read again on each pass and the loop goes by index, so an OnDestroy that adds
    // objects or children does not invalidate it.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* obj = objects_[i].get();
        obj->destroyed_ = true;
        obj->OnDestroy();
        if (engine) engine->OnSceneObjectRemoved(obj);
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->NotifyDestroyTree();
}

// ---- rect transform

Node& Node::SetAnchor(Vec2 anchor, Vec2 pivotPoint) {
    anchorMin = anchorMax = anchor;
    pivot = pivotPoint;
    return *this;
}

Node& Node::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // With left 20 and right 10 in a parent 720 wide, sizeDelta.x is -30 and anchoredPosition.x is
    // 5: the width is 690, centred at 365, and so runs from 20 to 710.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    return *this;
}

Node& Node::PlaceTopLeft(float x, float y, float width, float height) {
    anchorMin = anchorMax = {0, 1};
    pivot = {0, 1};
    anchoredPosition = {x, -y};
    sizeDelta = {width, height};
    return *this;
}

namespace {
// The node's rectangle and its transform into the parent's space, given the
// parent's rectangle.
void LocalLayout(const Node& n, const Rect& parentRect, Rect* rect, Affine* toParent) {
    Vec2 pmin = parentRect.Min(), psize = parentRect.Size();
    Vec2 size = psize.Scale(n.anchorMax - n.anchorMin) + n.sizeDelta;
    // Anchors that coincide make the pivot term vanish, leaving a fixed point of the parent;
    // stretched anchors take the reference from between them, in proportion to the pivot.
    Vec2 anchorRef = pmin + psize.Scale(n.anchorMin + (n.anchorMax - n.anchorMin).Scale(n.pivot));
    Vec2 pivotPoint = anchorRef + n.anchoredPosition;
    if (rect) *rect = {-n.pivot.x * size.x, -n.pivot.y * size.y, size.x, size.y};
    if (toParent) {
        // A turn of 60 degrees halves the width; past 90 the cosine is negative and the node is
        // mirrored.
        float sx = n.scale.x * std::cos(n.rotationY * kDegToRad);
        *toParent = Affine::Translate(pivotPoint) * Affine::Rotate(n.rotation) * Affine::Scale({sx, n.scale.y});
    }
}

Rect ParentRectOf(const Node& n) {
    if (n.parent()) return n.parent()->LocalRect();
    return {0, 0, n.sizeDelta.x, n.sizeDelta.y};
}
}  // namespace

void Node::Layout(const Rect& parentRect, Rect* rect, Affine* toParent) const {
    LocalLayout(*this, parentRect, rect, toParent);
}

Rect Node::LocalRect() const {
    // A root has no rectangle to stretch against, so its anchors are ignored and sizeDelta is its
    // whole size.
    if (!parent_) return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
    Rect r;
    LocalLayout(*this, parent_->LocalRect(), &r, nullptr);
    return r;
}

Affine Node::LocalToWorld() const {
    Affine local;
    if (!parent_) {
        // A root: its pivot point is at anchoredPosition of the canvas.
        float sx = scale.x * std::cos(rotationY * kDegToRad);
        Vec2 size = sizeDelta;
        // For an unturned, unscaled root this puts the lower left corner at anchoredPosition: at
        // (0, 0) with size 720 x 1280 and a centred pivot, the pivot point is (360, 640).
        Vec2 pivotPoint = anchoredPosition + size.Scale(pivot);
        return Affine::Translate(pivotPoint) * Affine::Rotate(rotation) * Affine::Scale({sx, scale.y});
    }
    // The parent's rectangle is itself found by walking to the root, and this happens at each
    // level, so the cost grows with the square of the depth.
    LocalLayout(*this, ParentRectOf(*this), nullptr, &local);
    return parent_->LocalToWorld() * local;
}

Vec2 Node::Position() const { return LocalToWorld().Apply({0, 0}); }

void Node::SetPosition(Vec2 canvasPosition) {
    Vec2 current = Position();
    if (!parent_) {
        anchoredPosition += canvasPosition - current;
        return;
    }
    Affine inv = parent_->LocalToWorld().Inverse();
    // Subtracting two converted points cancels the parent's translation and leaves a pure offset
    // in its space. Under a parent scaled by 2, a canvas move of 10 changes anchoredPosition by 5.
    Vec2 delta = inv.Apply(canvasPosition) - inv.Apply(current);
    anchoredPosition += delta;
}

float Node::WorldRotation() const {
    float r = 0;
    for (const Node* n = this; n; n = n->parent_) r += n->rotation;
    return r;
}

// With ancestors adding up to 30 and an own rotation of 10, asking for 90 adds 50 and gives 60.
// Angles are not wrapped to 0..360.
void Node::SetWorldRotation(float degrees) { rotation += degrees - WorldRotation(); }

Vec2 Node::WorldPoint(Vec2 normalized) const {
    Rect r = LocalRect();
    return LocalToWorld().Apply(r.Min() + r.Size().Scale(normalized));
}

bool Node::ContainsWorldPoint(Vec2 p) const {
    Affine m = LocalToWorld();
    // A node squeezed to nothing, by a zero scale or a rotationY of 90, has no usable inverse and
    // cannot be hit.
    if (std::fabs(m.Determinant()) < 1e-6f) return false;
    return LocalRect().Contains(m.Inverse().Apply(p));
}

// ---- tree

int Node::SiblingIndex() const {
    if (!parent_) return 0;
    auto& c = parent_->children_;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& c = parent_->children_;
    auto it = std::find(c.begin(), c.end(), this);
    c.erase(it);
    // The index counts positions after the node was taken out: moving A to 2 in A B C D gives B C
    // A D. Values out of range end up at the nearest end, which SetAsLastSibling relies on.
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

void Node::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

Node* Node::AddChild(std::string childName) {
    return Adopt(std::make_unique<Node>(std::move(childName)));
}

Node* Node::Adopt(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    // The child pointer already owns the node, so the second owner made by detaching has to be
    // released or the node would be freed twice.
    if (child->parent_) child->DetachFromParent().release();
    child->parent_ = this;
    children_.push_back(child.get());
    return child.release();
}

// Hands ownership to the caller: dropping the result deletes the node. A node without a parent
// gives null.
std::unique_ptr<Node> Node::DetachFromParent() {
    if (!parent_) return nullptr;
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    parent_ = nullptr;
    return std::unique_ptr<Node>(this);
}

bool Node::IsAncestorOf(const Node* other) const {
    for (const Node* n = other ? other->parent_ : nullptr; n; n = n->parent_)
        if (n == this) return true;
    return false;
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    // A parentless node is owned by whoever made it; Adopt hands it over.
    if (!newParent || !parent_ || newParent == parent_) return;
    if (newParent == this || IsAncestorOf(newParent)) return;  // would make a loop
    // Position, rotation and scale are read before the links change, since all three depend on the
    // old ancestors.
    Vec2 worldPos = Position();
    float worldRot = WorldRotation();
    Vec2 worldScale = scale;
    for (const Node* n = parent_; n; n = n->parent_) worldScale = worldScale.Scale(n->scale);
    auto& old = parent_->children_;
    old.erase(std::remove(old.begin(), old.end(), this), old.end());
    parent_ = newParent;
    newParent->children_.push_back(this);
    if (worldPositionStays) {
        Vec2 parentScale{1, 1};
        for (const Node* n = parent_; n; n = n->parent_) parentScale = parentScale.Scale(n->scale);
        // A node of scale 1 moved from a parent scaled 2 to one scaled 4 gets 0.5. A zero parent
        // scale cannot be divided out, so the combined scale is stored as it is.
        scale = {parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                 parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y};
        rotation += worldRot - WorldRotation();
        SetPosition(worldPos);
    }
}

Node* Node::Find(const std::string& path) const {
    // Names may hold '/' themselves ("HomePanel/ClickStart"), so every child
    // whose name starts the path is tried.
    for (Node* c : children_) {
        const std::string& n = c->name;
        if (path == n) return c;
        // For "HomePanel/ClickStart/Icon", a child "HomePanel" is searched for "ClickStart/Icon";
        // if that fails, the loop goes on to a child "HomePanel/ClickStart" and searches it for
        // "Icon".
        if (path.size() > n.size() && path.compare(0, n.size(), n) == 0 && path[n.size()] == '/')
            if (Node* found = c->Find(path.substr(n.size() + 1))) return found;
    }
    return nullptr;
}

Node* Node::FindDeep(const std::string& childName) {
    if (name == childName) return this;
    for (Node* c : children_)
        if (Node* f = c->FindDeep(childName)) return f;
    return nullptr;
}

std::string Node::Path() const {
    if (!parent_) return name;
    return parent_->Path() + "/" + name;
}

// ---- active flags

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_ || n->destroyPending_) return false;
    return true;
}

void Node::SetActive(bool active) { active_ = active; }

// ---- parts

Image& Node::AddImage() {
    // A repeated call returns the part already there with its settings kept; the other Add methods
    // for parts do the same.
    if (!image_) image_ = std::make_unique<Image>();
    return *image_;
}
Text& Node::AddText() {
    if (!text_) text_ = std::make_unique<Text>();
    return *text_;
}
Button& Node::AddButton() {
    if (!button_) button_ = std::make_unique<Button>();
    return *button_;
}
CanvasGroup& Node::AddCanvasGroup() {
    if (!canvasGroup_) canvasGroup_ = std::make_unique<CanvasGroup>();
    return *canvasGroup_;
}
ScrollContent& Node::AddScrollContent() {
    if (!scroll_) scroll_ = std::make_unique<ScrollContent>();
    return *scroll_;
}
DragHandler& Node::AddDragHandler() {
    if (!drag_) drag_ = std::make_unique<DragHandler>();
    return *drag_;
}

Button* Node::ButtonInParents() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->button_) return n->button_.get();
    return nullptr;
}

float Node::GroupAlpha() const {
    float a = 1;
    // Nested groups multiply: two at 0.5 give 0.25.
    for (const Node* n = this; n; n = n->parent_)
        if (n->canvasGroup_) a *= n->canvasGroup_->alpha;
    return a;
}

bool Node::BlocksRaycasts() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->canvasGroup_ && !n->canvasGroup_->blocksRaycasts) return false;
    return true;
}

bool Node::GroupsInteractable() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->canvasGroup_ && !n->canvasGroup_->interactable) return false;
    return true;
}

// ---- scene objects

void Node::AttachSceneObject(std::unique_ptr<SceneObject> obj) {
    if (!obj) return;
    SceneObject* raw = obj.get();
    raw->node_ = this;
    objects_.push_back(std::move(obj));
    // Made while no engine runs: the object wakes, but no engine runs it.
    if (Engine* engine = Engine::Current()) engine->OnSceneObjectAdded(raw);
    // Awake comes last, so the object can already reach its node and be found through it.
    raw->Awake();
}

// ---- making and destroying

namespace {
// First pass: builds all nodes and parts and records which copy belongs to which source node.
// Scene objects wait until the tree is complete.
Node* CloneTree(const Node& src, Node* parent, std::map<const Node*, Node*>& map) {
    Node* n = parent->AddChild(src.name);
    map[&src] = n;
    n->tag = src.tag;
    n->anchorMin = src.anchorMin;
    n->anchorMax = src.anchorMax;
    n->anchoredPosition = src.anchoredPosition;
    n->sizeDelta = src.sizeDelta;
    n->pivot = src.pivot;
    n->rotation = src.rotation;
    n->rotationY = src.rotationY;
    n->scale = src.scale;
    n->SetActive(src.activeSelf());
    if (src.image()) n->AddImage() = *src.image();
    if (src.text()) n->AddText() = *src.text();
    if (src.button()) n->AddButton().interactable = src.button()->interactable;
    if (src.canvasGroup()) n->AddCanvasGroup() = *src.canvasGroup();
    if (src.scrollContent()) n->AddScrollContent() = *src.scrollContent();
    for (Node* c : src.children()) CloneTree(*c, n, map);
    return n;
}

void CloneObjects(const Node& src, std::map<const Node*, Node*>& map) {
    Node* dst = map[&src];
    if (dst->scrollContent() && dst->scrollContent()->content) {
        // The copied part still points at the source's content node. It is redirected to that
        // node's copy, or cleared when the content lies outside the copied subtree.
        auto it = map.find(dst->scrollContent()->content);
        dst->scrollContent()->content = it != map.end() ? it->second : nullptr;
    }
    for (auto& obj : src.sceneObjects())
        if (SceneObject* copy = obj->Clone()) dst->AttachSceneObject(std::unique_ptr<SceneObject>(copy));
    for (Node* c : src.children()) CloneObjects(*c, map);
}
}  // namespace

// The parent must lie outside the source's subtree: the copy is appended before the source's
// children are walked, so it would otherwise be copied into itself.
Node* Node::Instantiate(const Node& source, Node* parent) {
    if (!parent) parent = &Engine::Instance().Root();
    std::map<const Node*, Node*> map;
    Node* copy = CloneTree(source, parent, map);
    CloneObjects(source, map);
    return copy;
}

void Node::Destroy(Node* node) {
    if (!node || node->destroyPending_) return;
    Engine* engine = Engine::Current();
    if (!engine || !node->parent_) {
        // Nothing runs a frame to remove it later.
        if (node->parent_) {
            // Detaching first keeps the parent's child list free of a dangling pointer.
            delete node->DetachFromParent().release();
        }
        return;
    }
    // The mark makes the subtree inactive at once and keeps a second Destroy from queueing the
    // node again; it stays linked in the tree meanwhile.
    node->destroyPending_ = true;
    engine->QueueDestroy(node);
}

}  // namespace eng
