#pragma once
// The finger's state machine: what a press, a move and a release mean.
//
//   Idle --Down--> Pressed --Move beyond kDragThreshold, on a node that drags--> Dragging
//   Pressed --Up--> Idle: a tap, which reaches the button pressed if the finger is still over it
//   Dragging --Up--> Idle: the drag ends (a scroll that was flicked glides on, see Glide)
//
// The button hit at the press shows pressed until the finger lets go or a
// drag starts (a drag is not a tap). The drag goes to the nearest node at or
// above the one hit at the press that has a drag handler or scroll content: a
// handler gets begin, move and end; a scroll viewport moves its content within
// its bounds and, let go while moving, glides on and slows to a stop. A second
// press without a release first releases where the finger was.
//
// The engine feeds it the frame's events; a test can drive it alone with a hit
// test of its own and times of its choosing.
#include <functional>
#include <vector>

#include "engine/DragHandler.h"
#include "engine/Math.h"

namespace eng {

class Node;

class PointerInput {
public:
    static constexpr float kDragThreshold = 10;  // canvas units
    enum class State { Idle, Pressed, Dragging };
    // The topmost node that takes touches at a canvas point, or null.
    using HitTest = std::function<Node*(Vec2)>;

    explicit PointerInput(HitTest hitTest) : hitTest_(std::move(hitTest)) {}

    // `now` is the unscaled time of the event in seconds (the flick's speed
    // and whether the finger rested before letting go come from it).
    void Down(Vec2 pos, double now);
    void Move(Vec2 pos, double now);
    void Up(Vec2 pos, double now);
    // The mouse wheel over a scroll viewport: `amount` notches, up positive.
    void Wheel(float amount);
    // Moves the flicked viewports on by dt seconds, slowing them down.
    void Glide(double dt);
    // The node is going away: nothing refers to it any more.
    void Forget(Node* node);
    // The shortest time between two moves used for a flick's speed (a frame).
    void SetMinimumStep(double seconds) { minimumStep_ = seconds; }

    State state() const { return state_; }
    bool IsDown() const { return state_ != State::Idle; }
    Vec2 Position() const { return pointerPos_; }
    bool Gliding() const { return !gliding_.empty(); }

    // Moves a viewport's content by worldDelta within its bounds; false when
    // an edge stopped it.
    static bool DragScroll(Node* viewport, Vec2 worldDelta);
    // The node at or above n that has a button (what a tap on n reaches), or null.
    static Node* ButtonOf(Node* n);

private:
    void BeginDrag(PointerEvent& ev, Vec2 pos, double now);
    void ContinueDrag(PointerEvent& ev, Vec2 pos, Vec2 delta, double now);
    void EndDrag(PointerEvent& ev, Vec2 pos, double now);
    void ReleaseButton(Vec2 pos);
    void ReleasePressedButton();

    HitTest hitTest_;
    State state_ = State::Idle;
    Vec2 pointerPos_, lastPointerPos_, pressPos_;
    Node* pressedNode_ = nullptr;    // hit at the press
    Node* pressedButton_ = nullptr;  // node of the button pressed
    Node* dragNode_ = nullptr;       // node whose drag handler or scroll gets the drag
    double lastMoveTime_ = 0;
    double minimumStep_ = 1.0 / 60.0;
    std::vector<Node*> gliding_;     // scroll viewports moving on after a flick
};

}  // namespace eng
