// Drawing: text with the fallback font, screenshots of the demonstration
// scene, and the demo program headless and in a window.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/FontSet.h"
#include "engine/Log.h"
#include "engine/SqliteKeyValueStore.h"
#include "engine/Sprite.h"
#include "engine/TextResources.h"
#include "engine/demo/DemoScene.h"
#include "../common/ReadFile.h"
#include "../common/MissingTool.h"

namespace fs = std::filesystem;

namespace {

// Pixels in a canvas-space rectangle (top-left based) much brighter than
// the background.
int BrightPixels(SDL_Surface* s, int x0, int y0, int w, int h) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    int count = 0;
    for (int y = y0; y < y0 + h && y < rgba->h; ++y)
        for (int x = x0; x < x0 + w && x < rgba->w; ++x) {
            Uint32 p = static_cast<Uint32*>(rgba->pixels)[y * rgba->pitch / 4 + x];
            Uint8 r, g, b;
            SDL_GetRGB(p, rgba->format, &r, &g, &b);
            if (r + g + b > 400) ++count;
        }
    SDL_FreeSurface(rgba);
    return count;
}

int OpaquePixels(SDL_Surface* s) {
    int count = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint32 p = static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x];
            if ((p >> 24) > 128) ++count;
        }
    return count;
}

fs::path TempDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

using testfiles::ReadFile;

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        eng::TextResources::SetRoot(CHESS_ASSETS_DIR);
    }
};

TEST_F(RenderTest, ChineseComesFromTheFallbackFontAndLinesWrap) {
    eng::Engine engine;
    auto& fonts = eng::FontSet::Instance();
    ASSERT_TRUE(fonts.Ready());
    SDL_Surface* cjk = fonts.Render("国际象棋", 30, false, 0, 1, false, eng::HAlign::Left);
    ASSERT_NE(cjk, nullptr);
    EXPECT_GT(OpaquePixels(cjk), 200);
    EXPECT_NEAR(cjk->w, 4 * 30, 8);  // full-width glyphs
    SDL_FreeSurface(cjk);

    eng::Vec2 one = fonts.Measure("Knight", 30, false, 0, 1, true);
    eng::Vec2 wrapped = fonts.Measure("Knight takes the bishop on e5", 30, false, 150, 1, true);
    EXPECT_LE(wrapped.x, 150);
    EXPECT_GE(wrapped.y, 3 * one.y);
    eng::Vec2 cjkWrapped = fonts.Measure("国际象棋国际象棋国际象棋", 30, false, 130, 1, true);
    EXPECT_LE(cjkWrapped.x, 130);
    EXPECT_NEAR(cjkWrapped.y, 3 * one.y, 1);
    eng::Vec2 lines = fonts.Measure("a\nb\nc", 30, false, 0, 1, false);
    EXPECT_NEAR(lines.y, 3 * one.y, 1);
    // Bad UTF-8 is drawn, not a crash.
    EXPECT_GT(fonts.Measure("ok \xff\xfe bad", 30, false, 0, 1, true).x, 0);
}

TEST_F(RenderTest, ScreenshotOfTheDemoShowsLatinAndChineseText) {
    fs::path dir = TempDir("engine-render");
    eng::EngineOptions options;
    options.render = true;
    options.width = 720;
    options.height = 1280;
    eng::Engine engine(options);
    demo::BuildDemoScene(engine, engine.Root());
    engine.StepFrames(3);
    fs::path png = dir / "demo.png";
    ASSERT_TRUE(engine.Screenshot(png.string()));
    SDL_Surface* shot = IMG_Load(png.string().c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 720);
    EXPECT_EQ(shot->h, 1280);
    EXPECT_GT(BrightPixels(shot, 60, 40, 600, 70), 500);    // "Chess engine demo"
    EXPECT_GT(BrightPixels(shot, 100, 112, 520, 46), 300);  // the Chinese subtitle
    EXPECT_EQ(BrightPixels(shot, 0, 1250, 40, 30), 0);      // bare background
    SDL_FreeSurface(shot);
    fs::remove_all(dir);
}

SDL_Color PixelAt(SDL_Surface* s, int x, int y) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    Uint32 p = static_cast<Uint32*>(rgba->pixels)[y * rgba->pitch / 4 + x];
    SDL_Color c;
    SDL_GetRGBA(p, rgba->format, &c.r, &c.g, &c.b, &c.a);
    SDL_FreeSurface(rgba);
    return c;
}

// An engine drawing the whole canvas pixel for pixel on an offscreen surface.
eng::EngineOptions Offscreen() {
    eng::EngineOptions options;
    options.render = true;
    options.width = 720;
    options.height = 1280;
    return options;
}

TEST_F(RenderTest, FillTintAlphaAndRotationAreDrawn) {
    fs::path dir = TempDir("engine-pixels");
    eng::Engine engine(Offscreen());
    engine.clearColor = eng::Color::Black();
    auto box = [&](const char* name, float x, float y, float w, float h, eng::Color c) {
        eng::Node* n = engine.Root().AddChild(name);
        n->PlaceTopLeft(x, y, w, h);
        n->AddImage().color = c;
        return n;
    };
    box("Half", 0, 0, 200, 100, eng::Color(1, 0, 0))->image()->fillAmount = 0.5f;
    box("Faded", 300, 0, 100, 100, eng::Color(0, 0, 1, 0.5f));
    eng::Node* bar = box("Bar", 500, 0, 200, 20, eng::Color(0, 1, 0));
    bar->pivot = {0.5f, 0.5f};
    bar->anchoredPosition = {600, -100};  // centre at (600, 100) from the top left
    bar->rotation = 90;                   // now 20 wide, 200 tall
    eng::Node* group = box("Grouped", 0, 300, 100, 100, eng::Color(1, 1, 1));
    group->AddCanvasGroup().alpha = 0;
    ASSERT_TRUE(engine.Screenshot((dir / "pixels.png").string()));
    SDL_Surface* shot = IMG_Load((dir / "pixels.png").string().c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(PixelAt(shot, 50, 50).r, 255);   // the filled half
    EXPECT_EQ(PixelAt(shot, 150, 50).r, 0);    // the unfilled half
    SDL_Color faded = PixelAt(shot, 350, 50);
    EXPECT_NEAR(faded.b, 128, 3);              // half-transparent blue over black
    EXPECT_EQ(PixelAt(shot, 600, 30).g, 255);  // the turned bar reaches up and down
    EXPECT_EQ(PixelAt(shot, 600, 170).g, 255);
    EXPECT_EQ(PixelAt(shot, 530, 100).g, 0);   // but no longer sideways
    EXPECT_EQ(PixelAt(shot, 50, 350).r, 0);    // a group with alpha 0 draws nothing
    SDL_FreeSurface(shot);
    fs::remove_all(dir);
}

// In a window wider than the canvas the page stands in the middle and the
// background shades from its top colour down to the clear colour beside it,
// band for band as a full-height page of 16 bands does.
TEST_F(RenderTest, TheSidesOfAWideWindowContinueThePagesShading) {
    fs::path dir = TempDir("engine-wide");
    eng::EngineOptions options = Offscreen();
    options.width = 1200;
    options.height = 800;
    eng::Engine engine(options);
    engine.clearColor = eng::Color::Hex("#000040");
    engine.clearColorTop = eng::Color::Hex("#F00040");
    eng::Node* page = engine.Root().AddChild("Page");
    page->PlaceTopLeft(0, 0, 720, 1280).AddImage().color = eng::Color(0, 1, 0);
    ASSERT_TRUE(engine.Screenshot((dir / "wide.png").string()));
    SDL_Surface* shot = IMG_Load((dir / "wide.png").string().c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(PixelAt(shot, 600, 400).g, 255);  // the page, centred: 450 px wide from x 375
    EXPECT_EQ(PixelAt(shot, 380, 400).g, 255);
    EXPECT_EQ(PixelAt(shot, 820, 400).g, 255);
    EXPECT_EQ(PixelAt(shot, 370, 400).g, 0);
    for (int x : {10, 1190}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(PixelAt(shot, x, 2).r, 0xF0);    // the top band
        EXPECT_EQ(PixelAt(shot, x, 797).r, 0);     // the bottom band
        EXPECT_EQ(PixelAt(shot, x, 400).r, 0x70);  // band 8 of 0..15: 8/15 of the way
        EXPECT_EQ(PixelAt(shot, x, 400).b, 0x40);
        EXPECT_EQ(PixelAt(shot, x, 400).g, 0);
        // Each band is a flat 50 px (800 / 16).
        EXPECT_EQ(PixelAt(shot, x, 351).r, PixelAt(shot, x, 398).r);
        EXPECT_NE(PixelAt(shot, x, 349).r, PixelAt(shot, x, 351).r);
    }
    SDL_FreeSurface(shot);
    fs::remove_all(dir);
}

// A picture file is read when first shown, drawn at the size shown, let go
// once it has not been shown for a while, and read again when shown again;
// a file that is no picture past its header draws nothing and says so.
TEST_F(RenderTest, PicturesAreReadWhenShownAndLetGoWhenNot) {
    fs::path dir = TempDir("engine-residency");
    SDL_Surface* halves = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(halves, nullptr, SDL_MapRGBA(halves->format, 255, 0, 0, 255));
    SDL_Rect right{20, 0, 20, 20};
    SDL_FillRect(halves, &right, SDL_MapRGBA(halves->format, 0, 0, 255, 255));
    ASSERT_EQ(IMG_SavePNG(halves, (dir / "halves.png").string().c_str()), 0);
    SDL_FreeSurface(halves);
    {
        std::ifstream in(dir / "halves.png", std::ios::binary);
        std::string header(33, '\0');  // signature and the size chunk, then garbage
        in.read(header.data(), 33);
        std::ofstream(dir / "broken.png", std::ios::binary) << header << "no pixels here";
    }
    eng::SpritePtr picture = eng::Sprite::LoadFile((dir / "halves.png").string(), "halves");
    eng::SpritePtr broken = eng::Sprite::LoadFile((dir / "broken.png").string(), "broken");
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(picture->width(), 40);
    EXPECT_EQ(picture->height(), 20);
    EXPECT_FALSE(picture->Resident());

    eng::Engine engine(Offscreen());
    engine.clearColor = eng::Color::Black();
    eng::Node* shown = engine.Root().AddChild("Shown");
    shown->PlaceTopLeft(100, 100, 200, 100).AddImage().sprite = picture;
    eng::Node* card = engine.Root().AddChild("Card");
    card->PlaceTopLeft(100, 300, 300, 100).AddImage().color = eng::Color(0, 1, 0);
    card->image()->cornerRadius = 20;
    engine.Root().AddChild("Broken")->PlaceTopLeft(100, 500, 100, 100).AddImage().sprite = broken;
    auto shoot = [&] {
        fs::path png = dir / "shot.png";
        EXPECT_TRUE(engine.Screenshot(png.string()));
        return IMG_Load(png.string().c_str());
    };
    SDL_Surface* first = shoot();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(picture->Resident());
    EXPECT_EQ(PixelAt(first, 150, 150).r, 255);  // the red half, scaled up
    EXPECT_EQ(PixelAt(first, 250, 150).b, 255);  // the blue half
    EXPECT_EQ(PixelAt(first, 101, 301).g, 0);    // outside the rounded corner
    EXPECT_EQ(PixelAt(first, 110, 310).g, 255);  // inside it
    EXPECT_EQ(PixelAt(first, 100, 350).g, 255);  // the middle of the left edge
    EXPECT_EQ(PixelAt(first, 150, 550).r + PixelAt(first, 150, 550).g + PixelAt(first, 150, 550).b, 0);
    EXPECT_TRUE(eng::Log::Has("cannot read image", true));

    shown->SetActive(false);
    engine.StepFrames(60);
    SDL_FreeSurface(shoot());
    EXPECT_TRUE(picture->Resident());  // not shown for only a second
    engine.StepFrames(120);
    SDL_FreeSurface(shoot());
    EXPECT_FALSE(picture->Resident());

    shown->SetActive(true);
    SDL_Surface* again = shoot();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(picture->Resident());
    std::size_t differing = 0;
    for (int y = 0; y < first->h; ++y)
        for (int x = 0; x < first->w; ++x)
            differing += static_cast<Uint32*>(first->pixels)[y * first->pitch / 4 + x] !=
                         static_cast<Uint32*>(again->pixels)[y * again->pitch / 4 + x];
    EXPECT_EQ(differing, 0u);
    SDL_FreeSurface(first);
    SDL_FreeSurface(again);
    fs::remove_all(dir);
}

TEST_F(RenderTest, LetterboxedCanvasMapsWindowPixelsBack) {
    eng::EngineOptions options;
    options.render = true;
    options.width = 900;
    options.height = 800;  // wider than 9:16: bars left and right
    eng::Engine engine(options);
    eng::Vec2 topLeft = engine.WindowToCanvas(450 - 225, 0);
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 1280, 1e-3);
    eng::Vec2 centre = engine.WindowToCanvas(450, 400);
    EXPECT_NEAR(centre.x, 360, 1e-3);
    EXPECT_NEAR(centre.y, 640, 1e-3);
    // The bars continue the page's background instead of showing black.
    fs::path dir = TempDir("engine-letterbox");
    ASSERT_TRUE(engine.Screenshot((dir / "bars.png").string()));
    SDL_Surface* shot = IMG_Load((dir / "bars.png").string().c_str());
    ASSERT_NE(shot, nullptr);
    const SDL_Color page = PixelAt(shot, 450, 790), bar = PixelAt(shot, 20, 790);
    EXPECT_GT(page.r + page.g + page.b, 0);
    EXPECT_EQ(bar.r, page.r);
    EXPECT_EQ(bar.g, page.g);
    EXPECT_EQ(bar.b, page.b);
    SDL_FreeSurface(shot);
    fs::remove_all(dir);
}

int Shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(RenderTest, DemoProgramRunsAScriptHeadless) {
    fs::path dir = TempDir("engine-demo-headless");
    std::ofstream(dir / "run.txt") << "wait 0.2\npress Demo/ClickCount\nwait 0.2\nscreenshot " << (dir / "shot.png").string()
                                   << "\ndump " << (dir / "state.json").string() << "\n";
    std::string cmd = std::string(ENGINE_DEMO_PATH) + " --headless --script " + (dir / "run.txt").string() +
                      " --data-dir " + (dir / "data").string() + " 2>" + (dir / "err.txt").string();
    ASSERT_EQ(Shell(cmd), 0) << ReadFile(dir / "err.txt");
    EXPECT_TRUE(fs::exists(dir / "shot.png"));
    EXPECT_TRUE(fs::exists(dir / "data" / "store.sqlite"));
    auto j = nlohmann::json::parse(ReadFile(dir / "state.json"));
    bool counted = false;
    for (auto& t : j["texts"]) counted |= t["text"] == "Taps 点击: 1";
    EXPECT_TRUE(counted);

    std::ofstream(dir / "bad.txt") << "wait 0.1\nfly away\n";
    cmd = std::string(ENGINE_DEMO_PATH) + " --headless --script " + (dir / "bad.txt").string() + " --data-dir " +
          (dir / "data").string() + " 2>" + (dir / "err.txt").string();
    EXPECT_EQ(Shell(cmd), 1);
    EXPECT_NE(ReadFile(dir / "err.txt").find("script line 2 \"fly away\""), std::string::npos);
    fs::remove_all(dir);
}

// The demo in a window on a virtual X screen of 720x1280, running
// dir/run.txt on the data folder dir/data (extra arguments after it); its
// exit status, its error output in dir/err.txt.
int RunDemoUnderXvfb(const fs::path& dir, const std::string& extra = "") {
    // The X and D-Bus client libraries keep allocations to the end of the
    // process; leak checks of this child would report them, not ours.
    // Several tests may start X servers at once: each begins its search for a
    // free display number at its own place, and a lost race is tried again.
    int rc = -1;
    for (int attempt = 0; attempt < 3 && rc != 0; ++attempt) {
        int display = 100 + static_cast<int>((::getpid() * 7 + attempt * 131) % 800);
        std::string cmd = "env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -n " + std::to_string(display) +
                          " -s '-screen 0 720x1280x24' " + std::string(ENGINE_DEMO_PATH) + " --script " +
                          (dir / "run.txt").string() + " --data-dir " + (dir / "data").string() + " " + extra + " 2>" +
                          (dir / "err.txt").string();
        rc = Shell(cmd);
        if (rc != 0 && ReadFile(dir / "err.txt").find("Xvfb failed") == std::string::npos) break;
    }
    return rc;
}

TEST_F(RenderTest, DemoWindowOpensTakesAClickAndClosesUnderXvfb) {
    if (Shell("command -v xvfb-run >/dev/null 2>&1") != 0) CHESS_MISSING_TOOL("xvfb-run is not installed");
    fs::path dir = TempDir("engine-demo-window");
    std::ofstream(dir / "run.txt") << "wait 0.3\npress Demo/ClickCount\nwait 0.1\ndump " << (dir / "state.json").string()
                                   << "\nquit\n";
    ASSERT_EQ(RunDemoUnderXvfb(dir), 0) << ReadFile(dir / "err.txt");
    auto j = nlohmann::json::parse(ReadFile(dir / "state.json"));
    std::vector<std::string> lines = j["logLines"];
    EXPECT_NE(std::find(lines.begin(), lines.end(), "info: demo: button pressed 1"), lines.end());
    // Our own error lines start a line with "error: "; the system's sound
    // libraries may print lines of their own that merely contain the word.
    const std::string err = ReadFile(dir / "err.txt");
    const bool ourError = err.rfind("error: ", 0) == 0 || err.find("\nerror: ") != std::string::npos;
    EXPECT_FALSE(ourError) << err;
    fs::remove_all(dir);
}

TEST_F(RenderTest, TheWindowOpensWhereItWasLeftWhenThatIsOnTheScreen) {
    if (Shell("command -v xvfb-run >/dev/null 2>&1") != 0) CHESS_MISSING_TOOL("xvfb-run is not installed");
    fs::path dir = TempDir("engine-window-place");
    std::ofstream(dir / "run.txt") << "wait 0.2\ndump " << (dir / "state.json").string() << "\nquit\n";
    auto keep = [&](const char* place) {
        auto store = eng::SqliteKeyValueStore::Open((dir / "data" / "store.sqlite").string());
        ASSERT_TRUE(store);
        store->SetString(eng::kWindowPlaceKey, place);
        ASSERT_TRUE(store->Save());
    };
    auto kept = [&] { return eng::SqliteKeyValueStore::Open((dir / "data" / "store.sqlite").string())->GetString(eng::kWindowPlaceKey); };
    auto shown = [&] { return nlohmann::json::parse(ReadFile(dir / "state.json"))["window"]; };
    // A first run opens centred at its default size and keeps that place.
    ASSERT_EQ(RunDemoUnderXvfb(dir), 0) << ReadFile(dir / "err.txt");
    EXPECT_EQ(shown(), nlohmann::json::parse("[135, 240, 450, 800]"));
    EXPECT_EQ(kept(), "135 240 450 800");
    // A kept place and size on the screen is where the next run opens.
    keep("30 40 400 700");
    ASSERT_EQ(RunDemoUnderXvfb(dir), 0) << ReadFile(dir / "err.txt");
    EXPECT_EQ(shown(), nlohmann::json::parse("[30, 40, 400, 700]"));
    // One off the screen (a monitor since taken away) or of no sane size
    // opens centred again.
    for (const char* bad : {"5000 40 400 700", "30 40 20 20", "thirty"}) {
        SCOPED_TRACE(bad);
        keep(bad);
        ASSERT_EQ(RunDemoUnderXvfb(dir), 0) << ReadFile(dir / "err.txt");
        EXPECT_EQ(shown(), nlohmann::json::parse("[135, 240, 450, 800]"));
    }
    // --size is a run's own: the kept place is left as it was.
    keep("30 40 400 700");
    ASSERT_EQ(RunDemoUnderXvfb(dir, "--size 300x600"), 0) << ReadFile(dir / "err.txt");
    EXPECT_EQ(shown(), nlohmann::json::parse("[210, 340, 300, 600]"));
    EXPECT_EQ(kept(), "30 40 400 700");
    fs::remove_all(dir);
}

}  // namespace
