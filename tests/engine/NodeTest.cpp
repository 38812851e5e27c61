// The UI tree: rect-transform layout, re-parenting, making from a template.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace {

// Each axis is compared on its own, within a tolerance, because turned and scaled positions come
// out of float arithmetic.
void ExpectNear(eng::Vec2 a, eng::Vec2 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// Every child's parent is the node it is listed under, once.
void ExpectConsistent(const eng::Node& n) {
    for (eng::Node* c : n.children()) {
        EXPECT_EQ(c->parent(), &n) << c->name;
        // A node listed twice would still pass the parent check, so the count has to be exactly
        // one.
        EXPECT_EQ(std::count(n.children().begin(), n.children().end(), c), 1);
        ExpectConsistent(*c);
    }
}

// gtest builds a new fixture for each test, so each starts with its own engine and tree.
class NodeTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::SetEcho(false); }
    eng::Engine engine;
    // Must stay declared after `engine`: members are initialised in declaration order, and this
    // reference is taken from it.
    eng::Node& root = engine.Root();
};

TEST_F(NodeTest, AnchorsPivotAndStretchPlaceTheRectangle) {
    eng::Node* panel = root.AddChild("Panel");
    panel->PlaceTopLeft(100, 200, 300, 400);  // top-left corner 100 right, 200 down
    // World y grows upwards on a canvas 1280 tall, so the top edge is 1280 - 200 = 1080 and the
    // bottom edge 1080 - 400 = 680.
    ExpectNear(panel->WorldPoint({0, 1}), {100, 1080});
    ExpectNear(panel->WorldPoint({1, 0}), {400, 680});

    eng::Node* fill = panel->AddChild("Fill");
    // The insets run left, bottom, right, top: the width is 300 - 10 - 30 = 260, the height 400 -
    // 20 - 40 = 340, and the lower left corner (100 + 10, 680 + 20).
    fill->Stretch(10, 20, 30, 40);
    ExpectNear(fill->RectSize(), {260, 340});
    ExpectNear(fill->WorldPoint({0, 0}), {110, 700});
    ExpectNear(fill->WorldPoint({1, 1}), {370, 1040});

    eng::Node* topCentre = panel->AddChild("TopCentre");
    topCentre->SetAnchor({0.5f, 1}, {0.5f, 1});
    topCentre->sizeDelta = {50, 20};
    topCentre->anchoredPosition = {0, -35};
    // The anchor is the middle of the panel's top edge, (100 + 150, 1080), and the offset takes 35
    // off its height.
    ExpectNear(topCentre->Position(), {250, 1045});
}

TEST_F(NodeTest, RotationsScaleAndTheVerticalAxisTurn) {
    eng::Node* group = root.AddChild("Group");
    group->SetAnchor({0.5f, 0.5f});
    group->sizeDelta = {200, 200};
    group->rotation = 180;
    eng::Node* child = group->AddChild("Child");
    child->anchoredPosition = {50, 0};
    // The group's centre is (360, 640); its half turn sends the child's offset of +50 to the left,
    // giving 310.
    ExpectNear(child->Position(), {310, 640});
    EXPECT_FLOAT_EQ(child->WorldRotation(), 180);
    child->SetWorldRotation(0);
    // The local angle is the wanted world angle less the parent's, 0 - 180, and is not wrapped
    // round to +180.
    EXPECT_FLOAT_EQ(child->rotation, -180);

    eng::Node* card = root.AddChild("Card");
    card->sizeDelta = {100, 100};
    card->rotationY = 60;  // drawn half as wide
    EXPECT_NEAR(card->WorldPoint({1, 0.5f}).x - card->WorldPoint({0, 0.5f}).x, 50, 1e-3);
    card->scale = {2, 1};
    // The scale multiplies the turn's narrowing: 100 * 2 * cos 60° = 100.
    EXPECT_NEAR(card->WorldPoint({1, 0.5f}).x - card->WorldPoint({0, 0.5f}).x, 100, 1e-3);
}

TEST_F(NodeTest, SetPositionLandsThePivotUnderTurnedParents) {
    eng::Node* group = root.AddChild("Group");
    group->rotation = 90;
    group->scale = {2, 2};
    eng::Node* child = group->AddChild("Child");
    // The target has to go back through the parent's turn and scale: (-237, -184) from the group's
    // centre becomes a local offset of (-92, 118.5).
    child->SetPosition({123, 456});
    ExpectNear(child->Position(), {123, 456});
}

TEST_F(NodeTest, ReparentingKeepsThePlaceOnScreenOrTheLocalValuesAsAsked) {
    eng::Node* board = root.AddChild("Board");
    board->rotation = 180;
    board->anchoredPosition = {10, 20};
    eng::Node* cell = board->AddChild("Cell");
    cell->anchoredPosition = {40, 0};
    eng::Node* layer = root.AddChild("Layer");
    eng::Node* piece = cell->AddChild("Piece");
    piece->anchoredPosition = {5, 5};

    eng::Vec2 before = piece->Position();
    // With true the local values are recomputed: the piece stays at (325, 655), and the half turn
    // it had from the board becomes its own, since the layer is not turned.
    piece->SetParent(layer, true);
    ExpectNear(piece->Position(), before);
    EXPECT_NEAR(piece->WorldRotation(), 180, 1e-4);
    EXPECT_EQ(piece->parent(), layer);
    EXPECT_TRUE(cell->children().empty());

    // With false the local values are kept, so the piece moves on screen; a zero offset then puts
    // it on the cell's centre.
    piece->SetParent(cell, false);
    piece->anchoredPosition = {0, 0};
    ExpectNear(piece->Position(), cell->Position());
    EXPECT_EQ(piece->SiblingIndex(), 0);

    // A node cannot go under itself or its own subtree.
    board->SetParent(piece, true);
    // The piece is now under the cell, which is under the board, so the move would close a loop;
    // it is refused and the tree stays as it was.
    EXPECT_EQ(board->parent(), &root);
    ExpectConsistent(root);
}

TEST_F(NodeTest, ChildOrderCanBeReversedThroughAnotherParent) {
    eng::Node* column = root.AddChild("Column");
    eng::Node* storage = root.AddChild("Storage");
    for (int i = 0; i < 8; ++i) column->AddChild(std::to_string(i));
    std::vector<eng::Node*> stack;
    for (int i = 0; i < 8; ++i) {
        // Index 0 each time, because taking the first child out moves the rest down by one.
        eng::Node* first = column->GetChild(0);
        first->SetParent(storage, true);
        stack.push_back(first);
    }
    while (!stack.empty()) {
        // The last one stored comes off the stack first and is appended at the end, so 7 leads and
        // 0 closes the column.
        stack.back()->SetParent(column, true);
        stack.pop_back();
    }
    std::string order;
    for (eng::Node* c : column->children()) order += c->name;
    EXPECT_EQ(order, "76543210");
    EXPECT_TRUE(storage->children().empty());
    ExpectConsistent(root);
}

TEST_F(NodeTest, SiblingIndexFindAndActiveFlags) {
    eng::Node* a = root.AddChild("A");
    eng::Node* b = root.AddChild("B");
    // The slash is part of this one node's name, so a path lookup cannot simply split at each
    // slash.
    eng::Node* named = a->AddChild("Home/ClickStart");
    named->AddChild("Label");
    b->SetAsFirstSibling();
    EXPECT_EQ(root.GetChild(0), b);
    EXPECT_EQ(root.Find("A/Home/ClickStart"), named);
    EXPECT_EQ(root.Find("A/Home/ClickStart/Label"), named->GetChild(0));
    EXPECT_EQ(root.Find("A/Missing"), nullptr);
    EXPECT_EQ(root.FindDeep("Label"), named->GetChild(0));
    a->SetActive(false);
    // Switching off a parent leaves the child's own flag alone; only the state worked out through
    // its ancestors changes.
    EXPECT_TRUE(named->activeSelf());
    EXPECT_FALSE(named->activeInHierarchy());
}

class Piece : public eng::SceneObject {
public:
    eng::Node* image = nullptr;
    int awakes = 0;
    char letter = 'p';
    void Awake() override {
        ++awakes;
        // Looked up from the object's own node, so a clone replaces the pointer it copied from the
        // template with its own child.
        image = node()->Find("Image");
    }
    SceneObject* Clone() const override { return new Piece(*this); }
};

// Has no Clone of its own, so Instantiate leaves it out of the copy.
class Plain : public eng::SceneObject {};

TEST_F(NodeTest, InstantiateCopiesTheSubtreeAndCloneableSceneObjects) {
    auto templ = std::make_unique<eng::Node>("PieceTemplate");
    templ->sizeDelta = {80, 80};
    templ->tag = "Piece";
    templ->AddImage().raycastTarget = true;
    templ->AddButton().AddListener([] {});
    templ->AddCanvasGroup().alpha = 0.5f;
    eng::Node* img = templ->AddChild("Image");
    img->AddImage().raycastTarget = false;
    img->SetActive(false);
    eng::Node* scroll = templ->AddChild("Scroll");
    // This pointer leads to a node inside the subtree, so the copy must point to its own Content
    // and not the template's.
    scroll->AddScrollContent().content = scroll->AddChild("Content");
    auto* original = templ->AddSceneObject<Piece>();
    original->letter = 'q';
    templ->AddSceneObject<Plain>();

    eng::Node* parent = root.AddChild("Pool");
    eng::Node* copy = eng::Node::Instantiate(*templ, parent);
    ASSERT_EQ(copy->parent(), parent);
    EXPECT_EQ(copy->name, "PieceTemplate");
    EXPECT_EQ(copy->tag, "Piece");
    EXPECT_EQ(copy->sizeDelta, (eng::Vec2{80, 80}));
    EXPECT_FLOAT_EQ(copy->canvasGroup()->alpha, 0.5f);
    EXPECT_EQ(copy->button()->ListenerCount(), 0u);  // handlers are added at run time
    ASSERT_NE(copy->Find("Image"), nullptr);
    EXPECT_NE(copy->Find("Image"), img);
    EXPECT_FALSE(copy->Find("Image")->activeSelf());
    EXPECT_EQ(copy->Find("Scroll")->scrollContent()->content, copy->Find("Scroll/Content"));
    auto* piece = copy->GetSceneObject<Piece>();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->letter, 'q');
    EXPECT_EQ(piece->awakes, 2);  // copied count, then its own Awake
    EXPECT_EQ(piece->image, copy->Find("Image"));
    EXPECT_EQ(copy->GetSceneObject<Plain>(), nullptr);
    EXPECT_EQ(copy->sceneObjects().size(), 1u);
}

TEST_F(NodeTest, DestroyRemovesTheSubtreeAtTheEndOfTheFrame) {
    eng::Node* a = root.AddChild("A");
    eng::Node* b = a->AddChild("B");
    b->AddChild("C");
    eng::Node::Destroy(b);
    eng::Node::Destroy(a);  // both pending: removed once, with a
    // A pending node counts as inactive at once, but it is still allocated and listed until the
    // frame ends, so reading it here is valid.
    EXPECT_FALSE(b->activeInHierarchy());
    EXPECT_EQ(root.childCount(), 1u);
    engine.Step();
    EXPECT_EQ(root.childCount(), 0u);
}

}  // namespace
