/*
 * Turns presses, moves and releases into button taps, drag callbacks and scrolling. Down fixes the
 * pressed node, button and drag target for the whole gesture, Move decides when it becomes a drag,
 * and Up ends it either as a drag or as a tap. Finger drags, the wheel and Glide all move content
 * through DragScroll, which keeps it within its viewport. Nodes are held as plain pointers, so
 * Forget has to run before a node is freed.
 */
#include "engine/PointerInput.h"

#include <algorithm>
#include <cmath>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/ScrollContent.h"

namespace eng {
namespace {

// The search starts at n itself, and a null n gives null, so a press that hit nothing needs no
// check of its own.
Node* NearestWith(Node* n, bool (*has)(const Node*)) {
    for (; n; n = n->parent())
        if (has(n)) return n;
    return nullptr;
}
bool HasButton(const Node* n) { return n->button() != nullptr; }
bool HasDrag(const Node* n) { return n->dragHandler() != nullptr || n->scrollContent() != nullptr; }

// A finger that rested this long before letting go does not flick.
constexpr double kFlickRest = 0.1;
// Below this speed (canvas units per second, both axes summed) nothing glides.
constexpr float kGlideStop = 1;

}  // namespace

void PointerInput::Down(Vec2 pos, double now) {
    if (IsDown()) Up(pointerPos_, now);
    state_ = State::Pressed;
    pointerPos_ = lastPointerPos_ = pressPos_ = pos;
    pressedNode_ = hitTest_(pos);
    pressedButton_ = NearestWith(pressedNode_, HasButton);
    if (pressedButton_) pressedButton_->button()->pressed_ = true;
    dragNode_ = NearestWith(pressedNode_, HasDrag);
}

// Without a press only pointerPos_ changes, which is where Wheel looks for a viewport.
void PointerInput::Move(Vec2 pos, double now) {
    const Vec2 delta = pos - lastPointerPos_;
    pointerPos_ = pos;
    if (!IsDown()) return;
    PointerEvent ev;
    ev.position = pos;
    ev.delta = delta;
    ev.pressPosition = pressPos_;
    ev.pressed = pressedNode_;
    // The distance is taken from the press, not from the last move, so a slow finger reaches the
    // threshold too: four moves of 3 units in one direction make 12.
    if (state_ == State::Pressed && dragNode_ && (pos - pressPos_).Length() >= kDragThreshold) {
        BeginDrag(ev, pos, now);
    } else if (state_ == State::Dragging) {
        ContinueDrag(ev, pos, delta, now);
    }
    // Set after the drag calls, because ContinueDrag needs the time of the previous move. The move
    // that begins a drag sets it for the first ContinueDrag.
    lastMoveTime_ = now;
    lastPointerPos_ = pos;
}

void PointerInput::BeginDrag(PointerEvent& ev, Vec2 pos, double /*now*/) {
    state_ = State::Dragging;
    ReleasePressedButton();  // a drag is not a tap
    ev.dragged = dragNode_;
    ev.nodeUnderPointer = hitTest_(pos);
    // The first delta covers the whole way from the press, so the content catches up with the
    // distance used up by the threshold.
    ev.delta = pos - pressPos_;
    // On a node with both parts the drag handler wins and the content does not scroll.
    if (DragHandler* h = dragNode_->dragHandler()) {
        if (h->onBeginDrag) h->onBeginDrag(ev);
    } else {
        std::erase(gliding_, dragNode_);  // a finger stops a glide
        dragNode_->scrollContent()->velocityX = dragNode_->scrollContent()->velocityY = 0;
        DragScroll(dragNode_, ev.delta);
    }
}

void PointerInput::ContinueDrag(PointerEvent& ev, Vec2 pos, Vec2 delta, double now) {
    ev.dragged = dragNode_;
    ev.nodeUnderPointer = hitTest_(pos);
    if (DragHandler* h = dragNode_->dragHandler()) {
        if (h->onDrag) h->onDrag(ev);
        return;
    }
    DragScroll(dragNode_, delta);
    // The finger's speed, smoothed over the last moves.
    ScrollContent* sc = dragNode_->scrollContent();
    // The lower limit keeps two moves with the same time from dividing by zero.
    const double dt = std::max(now - lastMoveTime_, minimumStep_);
    // Half old speed, half new: from rest, moves of 10 units every 1/60 s (600 per second) give
    // 300, then 450.
    sc->velocityX = static_cast<float>(0.5 * sc->velocityX + 0.5 * delta.x / dt);
    sc->velocityY = static_cast<float>(0.5 * sc->velocityY + 0.5 * delta.y / dt);
}

void PointerInput::Up(Vec2 pos, double now) {
    if (!IsDown()) return;
    // A release in place makes no move, so lastMoveTime_ keeps telling EndDrag how long the finger
    // rested.
    if ((pos - lastPointerPos_).Length() > 0) Move(pos, now);
    pointerPos_ = pos;
    PointerEvent ev;
    ev.position = pos;
    ev.pressPosition = pressPos_;
    ev.pressed = pressedNode_;
    // Read after Move, which can start the drag or, through a handler that leads to Forget, end
    // it.
    const bool dragged = state_ == State::Dragging;
    state_ = State::Idle;
    if (dragged) EndDrag(ev, pos, now);
    else if (pressedButton_) ReleaseButton(pos);
    pressedNode_ = nullptr;
    pressedButton_ = nullptr;
    dragNode_ = nullptr;
}

void PointerInput::EndDrag(PointerEvent& ev, Vec2 pos, double now) {
    Node* target = dragNode_;
    dragNode_ = nullptr;
    ev.dragged = target;
    ev.nodeUnderPointer = hitTest_(pos);
    if (DragHandler* h = target->dragHandler()) {
        if (h->onEndDrag) h->onEndDrag(ev);
    } else if (ScrollContent* sc = target->scrollContent(); sc && sc->inertia) {
        // Last move at 2.00 s and release at 2.15 s is a rest of 0.15 s, so the content stays put.
        if (now - lastMoveTime_ > kFlickRest) sc->velocityX = sc->velocityY = 0;
        if (std::fabs(sc->velocityX) + std::fabs(sc->velocityY) > kGlideStop &&
            std::find(gliding_.begin(), gliding_.end(), target) == gliding_.end())
            gliding_.push_back(target);
    }
}

// Copies the node first, as ReleasePressedButton clears the field. Whether the button may fire is
// judged at release, so one disabled while held does nothing.
void PointerInput::ReleaseButton(Vec2 pos) {
    Node* pressed = pressedButton_;
    ReleasePressedButton();
    // A tap: the finger lets go over the button it pressed.
    Node* under = NearestWith(hitTest_(pos), HasButton);
    if (under == pressed && pressed->activeInHierarchy() && pressed->button()->interactable &&
        pressed->GroupsInteractable())
        pressed->button()->Invoke();
}

void PointerInput::ReleasePressedButton() {
    if (pressedButton_ && pressedButton_->button()) pressedButton_->button()->pressed_ = false;
    pressedButton_ = nullptr;
}

Node* PointerInput::ButtonOf(Node* n) { return NearestWith(n, HasButton); }

void PointerInput::Wheel(float amount) {
    Node* n = hitTest_(pointerPos_);
    while (n && !n->scrollContent()) n = n->parent();
    if (n) DragScroll(n, {0, -amount * 60});
}

// Matches this one node only, not its descendants. Dragging requires a dragNode_, which
// ContinueDrag and EndDrag use unchecked, so losing it falls back to Pressed.
void PointerInput::Forget(Node* node) {
    std::erase(gliding_, node);
    if (pressedNode_ == node) pressedNode_ = nullptr;
    if (pressedButton_ == node) pressedButton_ = nullptr;
    if (dragNode_ == node) {
        dragNode_ = nullptr;
        if (state_ == State::Dragging) state_ = State::Pressed;
    }
}

bool PointerInput::DragScroll(Node* viewport, Vec2 worldDelta) {
    ScrollContent* sc = viewport->scrollContent();
    // Content must be a direct child, since the limits below are worked out in the viewport's own
    // space.
    if (!sc || !sc->content || sc->content->parent() != viewport) return false;
    Node* content = sc->content;
    bool stopped = false;
    // anchoredPosition is in the viewport's space: under a scale of 2, a canvas delta of 20
    // becomes 10.
    Vec2 local = viewport->LocalToWorld().Inverse().ApplyVector(worldDelta);
    if (!sc->horizontal) local.x = 0;
    if (!sc->vertical) local.y = 0;
    content->anchoredPosition += local;
    // Keep the content over the viewport: its edges may not come inside
    // the viewport's edges unless it is smaller, then it sits at the top/left.
    Rect v = viewport->LocalRect();
    Rect c;
    Affine toParent;
    content->Layout(v, &c, &toParent);
    Vec2 cmin = toParent.Apply(c.Min()), cmax = toParent.Apply(c.Max());
    if (sc->vertical) {
        float h = cmax.y - cmin.y;
        float shift = 0;
        // With the viewport at 0..400, content at 0..300 shifts up 100 to touch the top; content
        // at -420..380 shifts up 20.
        if (h <= v.height) shift = v.Max().y - cmax.y;
        else if (cmax.y < v.Max().y) shift = v.Max().y - cmax.y;
        else if (cmin.y > v.Min().y) shift = v.Min().y - cmin.y;
        content->anchoredPosition.y += shift;
        if (std::fabs(shift) > 1e-4f) stopped = true;
    }
    if (sc->horizontal) {
        float w = cmax.x - cmin.x;
        float shift = 0;
        if (w <= v.width) shift = v.Min().x - cmin.x;
        else if (cmin.x > v.Min().x) shift = v.Min().x - cmin.x;
        else if (cmax.x < v.Max().x) shift = v.Max().x - cmax.x;
        content->anchoredPosition.x += shift;
        if (std::fabs(shift) > 1e-4f) stopped = true;
    }
    return !stopped;
}

void PointerInput::Glide(double dt) {
    for (std::size_t i = 0; i < gliding_.size();) {
        Node* view = gliding_[i];
        ScrollContent* sc = view->scrollContent();
        bool keep = sc && sc->inertia && view->activeInHierarchy();
        if (keep) {
            Vec2 step{static_cast<float>(sc->velocityX * dt), static_cast<float>(sc->velocityY * dt)};
            keep = DragScroll(view, step);  // canvas units, as the finger moved
            // The rate is the share of speed left after one second, so slowing does not depend on
            // the frame length: 0.25 over 0.5 s leaves half.
            float keepFactor = static_cast<float>(std::pow(sc->decelerationRate, dt));
            sc->velocityX *= keepFactor;
            sc->velocityY *= keepFactor;
            keep = keep && std::fabs(sc->velocityX) + std::fabs(sc->velocityY) > kGlideStop;
        }
        if (!keep) {
            if (sc) sc->velocityX = sc->velocityY = 0;
            // The next view moves into slot i, so i advances only when the view is kept.
            gliding_.erase(gliding_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace eng
