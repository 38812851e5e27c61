// The finger's state machine on its own: a hit test of the test's making and
// event times chosen by the test, no engine.
#include "engine/PointerInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/ScrollContent.h"

namespace {

using eng::PointerInput;
using eng::Vec2;
using State = PointerInput::State;

class PointerInputTest : public ::testing::Test {
protected:
    // The canvas: left half (x < 360) is `left`, right half `right`.
    eng::Node root{"Root"};
    eng::Node* left = root.AddChild("Left");
    eng::Node* right = root.AddChild("Right");
    PointerInput input{[this](Vec2 p) { return p.x < 360 ? left : right; }};
    int leftTaps = 0, rightTaps = 0;
    std::vector<std::string> drags;

    void SetUp() override {
        left->AddButton().AddListener([this] { ++leftTaps; });
        right->AddButton().AddListener([this] { ++rightTaps; });
    }
    void TrackDrags(eng::Node* node) {
        auto& h = node->AddDragHandler();
        auto note = [this](const char* what) {
            return [this, what](const eng::PointerEvent& e) {
                drags.push_back(std::string(what) + " " + (e.nodeUnderPointer ? e.nodeUnderPointer->name : "-") +
                                " " + std::to_string(static_cast<int>(e.delta.x)));
            };
        };
        h.onBeginDrag = note("begin");
        h.onDrag = note("drag");
        h.onEndDrag = note("end");
    }
};

TEST_F(PointerInputTest, PressAndReleaseOverTheSameButtonIsOneTap) {
    EXPECT_EQ(input.state(), State::Idle);
    input.Down({100, 100}, 0);
    EXPECT_EQ(input.state(), State::Pressed);
    EXPECT_TRUE(left->button()->pressed());
    input.Move({105, 100}, 0.1);  // under the threshold, and no drag handler anyway
    input.Up({105, 100}, 0.2);
    EXPECT_EQ(input.state(), State::Idle);
    EXPECT_FALSE(left->button()->pressed());
    EXPECT_EQ(leftTaps, 1);
    EXPECT_EQ(rightTaps, 0);
}

TEST_F(PointerInputTest, ReleaseOverAnotherButtonOrOnAnInactiveOneIsNoTap) {
    input.Down({100, 100}, 0);
    input.Up({500, 100}, 0.1);
    left->SetActive(false);
    input.Down({100, 100}, 0.2);
    input.Up({100, 100}, 0.3);
    EXPECT_EQ(leftTaps, 0);
    EXPECT_EQ(rightTaps, 0);
}

TEST_F(PointerInputTest, ASecondPressReleasesTheFirstWhereTheFingerWas) {
    input.Down({100, 100}, 0);
    input.Down({500, 100}, 0.1);  // the release of the first never came
    EXPECT_EQ(leftTaps, 1);
    EXPECT_TRUE(right->button()->pressed());
    input.Up({500, 100}, 0.2);
    EXPECT_EQ(rightTaps, 1);
}

TEST_F(PointerInputTest, MovingPastTheThresholdTurnsThePressIntoADragAndNoTap) {
    TrackDrags(left);
    input.Down({100, 100}, 0);
    input.Move({100 + PointerInput::kDragThreshold - 1, 100}, 0.1);
    EXPECT_EQ(input.state(), State::Pressed);
    EXPECT_TRUE(drags.empty());
    input.Move({120, 100}, 0.2);
    EXPECT_EQ(input.state(), State::Dragging);
    EXPECT_FALSE(left->button()->pressed());  // a drag is not a tap
    input.Move({400, 100}, 0.3);
    input.Up({450, 100}, 0.4);  // moved since the last event: a last drag first
    EXPECT_EQ(input.state(), State::Idle);
    // begin: from the press; drag: since the previous event; end: over the node under the finger.
    EXPECT_EQ(drags, (std::vector<std::string>{"begin Left 20", "drag Right 280", "drag Right 50", "end Right 0"}));
    EXPECT_EQ(leftTaps, 0);
    EXPECT_EQ(rightTaps, 0);
}

TEST_F(PointerInputTest, ADragWhoseNodeGoesAwayEndsWithoutItsEnd) {
    TrackDrags(left);
    input.Down({100, 100}, 0);
    input.Move({150, 100}, 0.1);
    input.Forget(left);
    EXPECT_EQ(input.state(), State::Pressed);  // the finger is still down
    input.Move({200, 100}, 0.2);
    input.Up({200, 100}, 0.3);
    EXPECT_EQ(input.state(), State::Idle);
    EXPECT_EQ(drags, (std::vector<std::string>{"begin Left 50"}));
    EXPECT_EQ(leftTaps, 0);
}

class ScrollFlickTest : public ::testing::Test {
protected:
    // A 720 x 300 viewport at the top of the canvas over content 900 tall.
    eng::Node root{"Root"};
    eng::Node* view = root.AddChild("View");
    eng::Node* content = view->AddChild("Content");
    eng::ScrollContent* scroll = nullptr;
    PointerInput input{[this](Vec2) { return content; }};

    void SetUp() override {
        view->PlaceTopLeft(0, 0, 720, 300);
        scroll = &view->AddScrollContent();
        scroll->content = content;
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 900};
    }
    // A finger that goes up the canvas by `distance` in `steps` moves of one frame each.
    void Swipe(float distance, int steps, double start) {
        input.Down({360, 1000}, start);
        for (int i = 1; i <= steps; ++i)
            input.Move({360, 1000 + distance * static_cast<float>(i) / static_cast<float>(steps)}, start + i / 60.0);
    }
    float Scrolled() const { return content->anchoredPosition.y; }
};

TEST_F(ScrollFlickTest, AFlickGlidesOnSlowsDownAndStopsAtTheEdge) {
    Swipe(120, 4, 0);
    input.Up({360, 1120}, 4 / 60.0);
    EXPECT_NEAR(Scrolled(), 120, 1e-3);  // the content followed the finger
    EXPECT_TRUE(input.Gliding());
    float previous = Scrolled(), previousStep = 1e9f;
    for (int frame = 0; frame < 600 && input.Gliding(); ++frame) {
        input.Glide(1 / 60.0);
        const float step = Scrolled() - previous;
        EXPECT_GE(step, 0);
        EXPECT_LE(step, previousStep + 1e-3f);  // slowing down
        previous = Scrolled();
        previousStep = step;
    }
    EXPECT_FALSE(input.Gliding());
    EXPECT_GT(Scrolled(), 120);
    EXPECT_LE(Scrolled(), 600 + 1e-3);  // 900 of content in a 300 view
}

TEST_F(ScrollFlickTest, AFingerThatRestedBeforeLettingGoDoesNotFlick) {
    Swipe(120, 4, 0);
    input.Up({360, 1120}, 4 / 60.0 + 0.5);
    EXPECT_FALSE(input.Gliding());
    EXPECT_NEAR(Scrolled(), 120, 1e-3);
}

TEST_F(ScrollFlickTest, ANewDragStopsAGlideAndTheWheelScrolls) {
    Swipe(120, 4, 0);
    input.Up({360, 1120}, 4 / 60.0);
    ASSERT_TRUE(input.Gliding());
    Swipe(-20, 2, 1);  // down by 20: past the threshold, the glide stops
    EXPECT_FALSE(input.Gliding());
    input.Up({360, 980}, 1 + 2 / 60.0 + 0.5);
    const float held = Scrolled();
    input.Wheel(-1);  // a notch towards the user: the content moves up by 60
    EXPECT_NEAR(Scrolled(), held + 60, 1e-3);
}

}  // namespace
