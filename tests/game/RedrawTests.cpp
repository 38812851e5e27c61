// Drawing only what changed: on the software renderer the frame drawn from
// the changed rectangles alone must be, pixel for pixel, the frame drawn
// whole (a stale patch, a piece left where it was, shows as a difference);
// and a frame that looks like the last one draws nothing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "GameFixture.h"
#include "engine/Renderer.h"
#include "resources/Res.h"

namespace {

class Redraw : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The same scene again, on an engine that draws (an odd size, so
        // that the canvas scale does not land on whole pixels).
        engine_.reset();
        eng::EngineOptions options;
        options.render = true;
        options.width = 405;
        options.height = 740;
        engine_ = std::make_unique<eng::Engine>(options);
        AddGameScene(&engine_->Root(), nullptr);
        board().Init();
        engine_->StepFrames(200);  // past the page's fade-in, which covers everything
        engine_->DrawNow();
    }
    std::vector<Uint32> Pixels() {
        eng::Renderer& r = *engine_->renderer();
        std::vector<Uint32> px(static_cast<std::size_t>(r.OutputWidth() * r.OutputHeight()));
        SDL_RenderReadPixels(r.sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), r.OutputWidth() * 4);
        return px;
    }
    // Frames drawn from their changes; every few frames the picture is
    // checked against the whole frame drawn anew.
    void Frames(int count, const char* what) {
        for (int i = 1; i <= count; ++i) {
            engine_->Step();
            engine_->DrawChanges();
            if (i % 4 == 0 || i == count) {
                std::vector<Uint32> changed = Pixels();
                engine_->DrawNow();
                std::vector<Uint32> whole = Pixels();
                std::size_t differing = 0;
                for (std::size_t p = 0; p < whole.size(); ++p) differing += changed[p] != whole[p];
                ASSERT_EQ(differing, 0u) << what << ", frame " << i;
            }
        }
    }
};

TEST_F(Redraw, TheChangedRectanglesGiveTheWholeFrame) {
    board().StartNewGame(1, true, 2, 2, false);  // two players, flipping pieces, a clock
    data().IsFlip = true;
    Frames(12, "new game");
    Tap("e2");
    Frames(6, "piece selected, targets marked");
    Tap("e4");
    Frames(30, "slide and flip");
    Play("d7", "d5");
    Play("e4", "d5");
    Frames(40, "capture");
    Play("g8", "f6");  // a knight's path crosses no marked cell
    Frames(40, "knight move");
    page().ClickTheme();
    Frames(8, "theme changed");
    page().ClickUndo();
    Frames(30, "move taken back");
    page().ClickGameMenu();
    Frames(40, "game menu over the page");
}

TEST_F(Redraw, OnlyTheShownThemesPiecePicturesStayInMemory) {
    board().StartNewGame(1, true, 1, 1, false);
    Frames(8, "new game");
    auto resident = [](int theme) {
        int count = 0;
        for (const char* piece : {"wP", "wN", "wB", "wR", "wQ", "wK", "bP", "bN", "bB", "bR", "bQ", "bK"}) {
            eng::SpritePtr s = Res::GetSprite("ChessPiece", std::to_string(theme) + "_" + piece + "@2x");
            count += s && s->Resident();
        }
        return count;
    };
    const int before = data().Theme;
    EXPECT_EQ(resident(before), 12);
    page().ClickTheme();
    const int after = data().Theme;
    ASSERT_NE(after, before);
    Frames(150, "theme changed");  // 2.5 s
    EXPECT_EQ(resident(after), 12);
    EXPECT_EQ(resident(before), 0);
}

// A long game's log keeps the text pictures of the entries in its view and
// near it only, whichever part of it is scrolled into view; the frames drawn
// stay right as entries come back into view.
TEST_F(Redraw, ALongLogKeepsTextPicturesOnlyNearItsView) {
    board().StartNewGame(1, true, 1, 1, false);
    Frames(4, "new game");
    constexpr int kPlies = 5000;
    for (int ply = 0; ply < kPlies; ++ply) {
        const bool white = ply % 2 == 0;
        page().ShowLog(white, white ? std::to_string(ply / 2 + 1) : "", 'n', white ? "g1-f3" : "g8-f6");
    }
    const auto& entries = page().Entries();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kPlies));
    auto withPictures = [&] {
        int n = 0;
        for (const MoveLogCtrl* entry : entries) {
            bool any = false;
            for (const eng::Node* part : entry->mTransform->children()) any = any || part->HasRenderCache();
            n += any;
        }
        return n;
    };
    Frames(8, "5,000 entries");
    const int kept = withPictures();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 120);
    EXPECT_TRUE(entries.back()->Drawn());
    EXPECT_FALSE(entries.front()->Drawn());

    // Scrolled to the first moves: they are drawn, the last ones let go.
    page().MoveLogContent->anchoredPosition.y = 0;
    Frames(8, "log scrolled to its top");
    EXPECT_TRUE(entries.front()->Drawn());
    EXPECT_FALSE(entries.back()->Drawn());
    for (const eng::Node* part : entries.back()->mTransform->children()) EXPECT_FALSE(part->HasRenderCache());
    EXPECT_LT(withPictures(), 120);
}

TEST_F(Redraw, AStillScreenIsNotDrawnAgain) {
    // The home screen over the board: nothing moves there once it is open.
    PanelUIMng::Instance().Show(PanelType::HomePanel, {});
    engine_->StepFrames(60);
    engine_->DrawChanges();
    unsigned long long drawn = engine_->FramesDrawn();
    for (int i = 0; i < 30; ++i) {
        engine_->Step();
        EXPECT_FALSE(engine_->DrawChanges()) << "frame " << i;
    }
    EXPECT_EQ(engine_->FramesDrawn(), drawn);
    EXPECT_GT(engine_->SecondsToNextFrame(), 0.1);  // and the window's loop may sleep
}

}  // namespace
