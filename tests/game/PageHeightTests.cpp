// The game page on phones of other shapes: a canvas taller than 9 : 16 makes
// the page taller, and the move log and the bar take the extra height (no
// band left empty, the board as wide as the screen); the screens stay whole
// in the middle with their backdrop over the rest; every bar button still
// takes its tap.
#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "engine/PointerInput.h"

namespace {

struct Shape {
    int width, height;
    float canvasHeight;  // the canvas's height in reference units
};

class PageHeightTest : public GameFixture, public testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine_.reset();
        eng::EngineOptions options;
        options.render = true;
        options.width = GetParam().width;
        options.height = GetParam().height;
        engine_ = std::make_unique<eng::Engine>(options);
        AddGameScene(&engine_->Root(), nullptr);
        board().Init();
        engine_->StepFrames(200);
        engine_->DrawNow();
    }
    // The node's bottom and top edges on the canvas (y up).
    std::pair<float, float> Edges(const std::string& name) {
        eng::Node* n = engine_->Root().FindDeep(name);
        EXPECT_NE(n, nullptr) << name;
        if (!n) return {0, 0};
        return {n->WorldPoint({0.5f, 0}).y, n->WorldPoint({0.5f, 1}).y};
    }
};

TEST_P(PageHeightTest, ThePageFillsTheCanvasAndEveryButtonTakesItsTap) {
    const float h = GetParam().canvasHeight;
    EXPECT_NEAR(eng::Engine::CanvasHeight(), h, 0.5f);
    // The top strip under the top edge, the bar on the bottom edge.
    EXPECT_NEAR(Edges("BlackStrip").second, h, 0.5f);
    EXPECT_NEAR(Edges("BottomBar").first, 0, 0.5f);
    // The board is as wide as the canvas and keeps its place under the strip.
    eng::Node* boardArea = engine_->Root().FindDeep("Board");
    ASSERT_NE(boardArea, nullptr);
    EXPECT_NEAR(boardArea->WorldPoint({1, 1}).x - boardArea->WorldPoint({0, 1}).x, 720, 0.5f);
    EXPECT_NEAR(Edges("Board").second, h - 84, 0.5f);
    // The log card reaches down to the bar as on a 9 : 16 canvas (4 units).
    EXPECT_NEAR(Edges("MoveLogCard").first - Edges("BottomBar").second, 4, 0.5f);
    // The log shows more lines on a taller page, never fewer.
    EXPECT_GE(page().ViewHeight, GamePageMng::BaseViewHeight);
    for (const char* handler : {"ClickHint", "ClickUndo", "ClickHistoryButton", "ClickTheme", "ClickSettingPanel",
                                "ClickGameMenu"}) {
        eng::Node* b = engine_->Root().FindDeep(std::string("GamePageMng/") + handler);
        ASSERT_NE(b, nullptr) << handler;
        // A tap on the button's middle reaches it (disabled ones too: Hint and
        // Undo wait for a game).
        const eng::Vec2 middle = b->WorldPoint({0.5f, 0.5f});
        EXPECT_EQ(eng::PointerInput::ButtonOf(engine_->HitTest(middle)), b) << handler;
        // Inside the bar.
        const float y = middle.y;
        EXPECT_GT(y, Edges("BottomBar").first) << handler;
        EXPECT_LT(y, Edges("BottomBar").second) << handler;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PageHeightTest,
                         testing::Values(Shape{720, 1280, 1280},      // 9 : 16, the desktop's shape
                                         Shape{390, 844, 1558.15f},   // a tall phone
                                         Shape{412, 915, 1599.03f},   // a taller one
                                         Shape{820, 1180, 1280},      // a tablet: wider, letterboxed at the sides
                                         Shape{1080, 2520, 1680}),    // 21 : 9
                         [](const testing::TestParamInfo<Shape>& shape) {
                             return std::to_string(shape.param.width) + "x" + std::to_string(shape.param.height);
                         });

}  // namespace
