// Hit testing, taps and drags.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace {

// Drives the engine's touch handling on small node trees built under the root. Box lays out nodes
// from the top left, while At turns such a point into canvas coordinates with y upwards from the
// bottom of a 1280-high canvas, so (150, 150) becomes (150, 1130). Hit tests answer at once, but
// pointer and key input takes effect in the next Step, so the tests step before they check. The
// fixture is made anew for each test, so no nodes or input carry over.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::SetEcho(false); }
    eng::Engine engine;
    // Initialised from engine, so it must stay declared after it.
    eng::Node& root = engine.Root();

    // Position and size are relative to the parent. With touches false the node still has an image
    // but lets hits pass to what lies beneath.
    eng::Node* Box(eng::Node* parent, const std::string& name, float x, float y, float w, float h,
                   bool touches = true) {
        eng::Node* n = parent->AddChild(name);
        n->PlaceTopLeft(x, y, w, h);
        n->AddImage().raycastTarget = touches;
        return n;
    }
    // Canvas point from top-left based coordinates.
    static eng::Vec2 At(float x, float y) { return {x, 1280 - y}; }
    // An empty string stands for no node hit.
    std::string HitName(float x, float y) {
        eng::Node* n = engine.HitTest(At(x, y));
        return n ? n->name : "";
    }
};

TEST_F(InputTest, HitTestPicksTheTopmostNodeThatTakesTouches) {
    Box(&root, "Back", 0, 0, 720, 1280);
    eng::Node* card = Box(&root, "Card", 100, 100, 200, 200);
    Box(card, "Decor", 0, 0, 200, 200, false);  // drawn on top, takes no touches
    // Card spans 100 to 300 and Top 250 to 350 on both axes, so (275, 275) lies in both and the
    // order of siblings decides.
    eng::Node* top = Box(&root, "Top", 250, 250, 100, 100);
    EXPECT_EQ(HitName(150, 150), "Card");
    EXPECT_EQ(HitName(275, 275), "Top");   // later sibling is drawn above
    EXPECT_EQ(HitName(500, 500), "Back");
    top->SetActive(false);
    EXPECT_EQ(HitName(275, 275), "Card");
    // A disabled image takes no touches, and Decor above it takes none either, so the hit falls
    // through to Back.
    card->image()->enabled = false;
    EXPECT_EQ(HitName(150, 150), "Back");
}

TEST_F(InputTest, CanvasGroupsThatDoNotBlockLetTouchesThrough) {
    eng::Node* cell = Box(&root, "Cell", 100, 100, 100, 100);
    eng::Node* piece = Box(&root, "Piece", 100, 100, 100, 100);
    eng::Node* glyph = Box(piece, "Glyph", 10, 10, 80, 80);
    auto& group = piece->AddCanvasGroup();
    EXPECT_EQ(HitName(150, 150), "Glyph");
    // The group on Piece governs its child Glyph as well, so both let the touch through to Cell
    // beneath.
    group.blocksRaycasts = false;
    EXPECT_EQ(HitName(150, 150), "Cell");
    group.blocksRaycasts = true;
    group.alpha = 0;  // invisible but still blocking
    EXPECT_EQ(HitName(150, 150), "Glyph");
    glyph->SetActive(false);
    // With Glyph inactive, Piece's own image takes the hit at the same point.
    EXPECT_EQ(HitName(150, 150), "Piece");
    (void)cell;
}

TEST_F(InputTest, HitTestFollowsTurnedParentsAndScrollClipping) {
    eng::Node* board = root.AddChild("Board");
    board->PlaceTopLeft(0, 0, 400, 400);
    board->pivot = {0.5f, 0.5f};
    // Moving the pivot to the centre changes which point the position places, so it is set again
    // to the middle of the 400 by 400 board, with y negative downwards. The half turn then maps
    // A1's middle from (50, 350) to (350, 50).
    board->anchoredPosition = {200, -200};
    board->rotation = 180;
    Box(board, "A1", 0, 300, 100, 100);  // bottom-left before turning
    EXPECT_EQ(HitName(50, 350), "");
    EXPECT_EQ(HitName(350, 50), "A1");  // now at the top right

    eng::Node* view = Box(&root, "View", 0, 500, 300, 100, false);
    view->AddScrollContent();
    Box(view, "Row", 0, 150, 300, 50);  // below the viewport: clipped
    // View ends at 600 and Row spans 650 to 700, so the point is inside Row but outside the view
    // that clips it.
    EXPECT_EQ(HitName(100, 675), "");
}

TEST_F(InputTest, TapReachesTheButtonUnderTheFingerOnly) {
    int taps = 0, otherTaps = 0;
    eng::Node* button = Box(&root, "Panel/ClickOk", 100, 100, 200, 100);
    button->AddButton().AddListener([&] { ++taps; });
    Box(button, "Label", 0, 0, 200, 100);  // a child that takes touches: the tap goes up to the button
    eng::Node* other = Box(&root, "Panel/ClickOther", 400, 100, 200, 100);
    other->AddButton().AddListener([&] { ++otherTaps; });

    engine.Tap(At(150, 150));
    EXPECT_EQ(taps, 0);  // handled in the next frame
    engine.Step();
    EXPECT_EQ(taps, 1);

    // Pressed on one button, released on another: no tap.
    engine.PointerDown(At(150, 150));
    engine.PointerUp(At(450, 150));
    engine.Step();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(otherTaps, 0);

    // Covered by a panel that takes touches: no tap.
    eng::Node* cover = Box(&root, "Cover", 0, 0, 720, 1280);
    engine.Tap(At(150, 150));
    engine.Step();
    EXPECT_EQ(taps, 1);
    cover->SetActive(false);

    button->button()->interactable = false;
    engine.Tap(At(150, 150));
    engine.Step();
    EXPECT_EQ(taps, 1);
    button->button()->interactable = true;
    // The button's own flag is on again here, so only the group on its node can be what stops the
    // tap.
    button->AddCanvasGroup().interactable = false;
    engine.Tap(At(150, 150));
    engine.Step();
    EXPECT_EQ(taps, 1);
    button->canvasGroup()->interactable = true;

    std::vector<std::string> names;
    // Runs with the cover inactive and both flags restored, so both buttons count again. The slash
    // is part of the node's name, not a path.
    for (eng::Node* n : engine.TappableButtons()) names.push_back(n->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Panel/ClickOk", "Panel/ClickOther"}));
}

TEST_F(InputTest, DragSendsBeginMoveEndWithTheNodeUnderTheFingerAtRelease) {
    eng::Node* cellA = Box(&root, "CellA", 0, 0, 100, 100);
    eng::Node* cellB = Box(&root, "CellB", 300, 0, 100, 100);
    cellA->tag = cellB->tag = "BoardGrid";
    int cellTaps = 0;
    cellB->AddButton().AddListener([&] { ++cellTaps; });
    // Added after the cells, so it lies above them and takes the press at (50, 50).
    eng::Node* piece = Box(&root, "Piece", 0, 0, 100, 100);
    piece->AddCanvasGroup();
    int pieceTaps = 0;
    piece->AddButton().AddListener([&] { ++pieceTaps; });

    std::vector<std::string> events;
    eng::Node* dropTarget = nullptr;
    auto& drag = piece->AddDragHandler();
    drag.onBeginDrag = [&](const eng::PointerEvent& e) {
        events.push_back("begin");
        // Without this the piece, which follows the finger, would itself be the node under it at
        // release and hide the cell.
        piece->canvasGroup()->blocksRaycasts = false;
        // The first move past the threshold sends begin and no drag, so its delta has to be
        // applied here or the piece would lag behind the finger.
        piece->SetPosition(piece->Position() + e.delta);
    };
    drag.onDrag = [&](const eng::PointerEvent& e) {
        events.push_back("drag");
        piece->SetPosition(piece->Position() + e.delta);
    };
    drag.onEndDrag = [&](const eng::PointerEvent& e) {
        events.push_back("end");
        dropTarget = e.nodeUnderPointer;
        // Turned on again so that the piece can take the tap at the end of the test.
        piece->canvasGroup()->blocksRaycasts = true;
    };

    engine.PointerDown(At(50, 50));
    engine.PointerMove(At(53, 50));  // under the threshold: not yet a drag
    engine.Step();
    EXPECT_TRUE(events.empty());
    engine.PointerMove(At(150, 50));
    engine.PointerMove(At(350, 50));
    engine.PointerUp(At(350, 50));
    engine.Step();
    // The move to 150 begins the drag and the move to 350 continues it, so two moves give one
    // event each before the release.
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "drag", "end"}));
    EXPECT_EQ(dropTarget, cellB);
    EXPECT_EQ(dropTarget->tag, "BoardGrid");
    // The piece's middle starts at 50 and ends at 350, so the two deltas must add up to 300,
    // including the 3 units moved below the threshold.
    EXPECT_NEAR(piece->WorldPoint({0.5f, 0.5f}).x, 350, 1e-3);  // followed the finger
    EXPECT_EQ(pieceTaps, 0);  // a drag is not a tap
    EXPECT_EQ(cellTaps, 0);

    // A press and release without moving is a tap of the piece.
    engine.Tap(At(350, 50));
    engine.Step();
    // The piece now lies over CellB, which has a button too, and being on top it gets the tap.
    EXPECT_EQ(pieceTaps, 1);
}

TEST_F(InputTest, DraggingAScrollViewMovesItsContentWithinBounds) {
    eng::Node* view = Box(&root, "View", 0, 0, 300, 300);
    auto& scroll = view->AddScrollContent();
    eng::Node* content = view->AddChild("Content");
    // Anchored along the view's top edge with its pivot at its own top: y is 0 at the start of the
    // list and grows as the content moves up, to 900 - 300 = 600 at the end.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 900};
    scroll.content = content;
    Box(content, "Row", 0, 0, 300, 50);

    // A slow drag: the content follows the finger and stays.
    scroll.inertia = false;
    engine.PointerDown(At(150, 250));
    engine.PointerMove(At(150, 100));  // finger up by 150: content scrolls up
    engine.PointerUp(At(150, 100));
    engine.Step();
    EXPECT_NEAR(content->anchoredPosition.y, 150, 1e-3);
    engine.PointerDown(At(150, 50));
    // The finger goes down by 249 in all but the content was scrolled by only 150, so it must stop
    // at 0.
    engine.PointerMove(At(150, 290));
    engine.PointerMove(At(150, 299));
    engine.PointerUp(At(150, 299));
    engine.Step();
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3);  // not past the top

    // A flick: the content glides on, slows down and stops at the bottom edge.
    scroll.inertia = true;
    engine.PointerDown(At(150, 250));
    // Stepping between the moves spreads the flick over several frames, which gives the content a
    // speed to glide on with after release.
    engine.Step();
    engine.PointerMove(At(150, 150));
    engine.Step();
    engine.PointerMove(At(150, 50));
    engine.PointerUp(At(150, 50));
    engine.Step();
    float released = content->anchoredPosition.y;
    // The finger moved up by 200, from 250 to 50; the check allows more because the glide may
    // already have begun in this step.
    EXPECT_GE(released, 200);
    engine.AdvanceSeconds(3);
    EXPECT_GT(content->anchoredPosition.y, released);
    EXPECT_LE(content->anchoredPosition.y, 600 + 1e-3);  // content 900 tall in a 300 view
    float settled = content->anchoredPosition.y;
    engine.AdvanceSeconds(1);
    // Exact equality shows that the content has come to rest and is not still creeping.
    EXPECT_EQ(content->anchoredPosition.y, settled);
}

TEST_F(InputTest, BackKeyHoldsForOneFrame) {
    engine.PressBackKey();
    // The press waits for the next Step, which shows it for that one frame; the Step after that
    // clears it.
    EXPECT_FALSE(engine.BackKeyDown());
    engine.Step();
    EXPECT_TRUE(engine.BackKeyDown());
    engine.Step();
    EXPECT_FALSE(engine.BackKeyDown());
}

}  // namespace
