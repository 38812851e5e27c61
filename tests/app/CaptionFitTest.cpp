// Every caption of every screen, laid out with the shipped fonts in each
// language, fits its field and its box: it does not overflow its field or
// wrap out of it, stays a set padding inside the nearest box drawn behind it
// (button, segment, card, badge) and inside the screen, and is cut by a
// scrolled view only where that view shows that it scrolls; and every
// character comes from the Latin or the Chinese face, the browser having no
// fallback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../common/TestContext.h"
#include "app/GameSceneSetup.h"
#include "engine/Advertising.h"
#include "engine/Engine.h"
#include "engine/FontSet.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ScrollContent.h"
#include "engine/TextResources.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "game/BoardUIMng.h"
#include "localization/CurrentLanguage.h"
#include "localization/LanguageService.h"
#include "panelcore/BasePanel.h"
#include "panelcore/PanelUIMng.h"
#include "rules/ChessMng.h"
#include "rules/Helper.h"
#include "storage/GameData.h"
#include "storage/MyGames.h"
#include "storage/GameEndInfo.h"
#include "storage/PlayerData.h"

namespace {

// How far a caption keeps from the edges of the box drawn behind it.
constexpr float kPadX = 8, kPadY = 2;

struct Box {
    float left = 0, bottom = 0, right = 0, top = 0;
    float Width() const { return right - left; }
    float Height() const { return top - bottom; }
};

Box CanvasBox(const eng::Node& n) {
    eng::Vec2 a = n.WorldPoint({0, 0}), b = n.WorldPoint({1, 1});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

std::string Describe(const Box& b) {
    std::ostringstream s;
    s << "[" << b.left << ", " << b.bottom << " .. " << b.right << ", " << b.top << "]";
    return s.str();
}

// Where the text is drawn inside its field, from its measured size.
Box TextExtent(const eng::Text& t, const Box& field, float width, float height) {
    Box e;
    switch (t.hAlign) {
        case eng::HAlign::Left: e.left = field.left; break;
        case eng::HAlign::Center: e.left = (field.left + field.right - width) / 2; break;
        case eng::HAlign::Right: e.left = field.right - width; break;
    }
    e.right = e.left + width;
    switch (t.vAlign) {  // canvas y points up
        case eng::VAlign::Top: e.top = field.top; break;
        case eng::VAlign::Middle: e.top = (field.top + field.bottom + height) / 2; break;
        case eng::VAlign::Bottom: e.top = field.bottom + height; break;
    }
    e.bottom = e.top - height;
    return e;
}

// The nearest node at or above n that draws a visible image: the box the
// caption is read against.
const eng::Node* BoxBehind(const eng::Node* n) {
    for (; n; n = n->parent()) {
        const eng::Image* img = n->image();
        if (img && img->enabled && img->color.a > 0.05f && n->GroupAlpha() > 0.05f) return n;
    }
    return nullptr;
}

// A scrolled view shows that it scrolls with a scroll bar ("ScrollBar", an
// active child of the view's parent).
bool ShowsItScrolls(const eng::Node* view) {
    const eng::Node* bar = view->parent() ? view->parent()->Find("ScrollBar/Thumb") : nullptr;
    return bar && bar->activeInHierarchy();
}

// What the drawn parts of a node's subtree cover.
void DrawnExtent(const eng::Node* n, Box& box, bool& any) {
    if (!n->activeSelf()) return;
    const bool drawn = (n->image() && n->image()->enabled && n->image()->color.a > 0.05f) ||
                       (n->text() && n->text()->enabled && !n->text()->text.empty());
    if (drawn) {
        const Box b = CanvasBox(*n);
        if (!any) box = b;
        box = {std::min(box.left, b.left), std::min(box.bottom, b.bottom), std::max(box.right, b.right),
               std::max(box.top, b.top)};
        any = true;
    }
    for (const eng::Node* c : n->children()) DrawnExtent(c, box, any);
}

class CaptionFit : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        eng::Log::Clear();
        eng::Time::Reset();
        auto store = std::make_shared<eng::MemoryKeyValueStore>();
        store->SetInt("First", 1);
        CurrentLanguage::Reset();
        CurrentLanguage::SetDeviceLanguage(GetParam());
        context.Start(store);
        // The advertising stand-in, as the application runner installs it.
        eng::Advertising::SetInstance(std::make_shared<eng::LoggingAdvertising>());
        engine = std::make_unique<eng::Engine>();
        BuildGameScene(*context, *engine, engine->Root());
        engine->AdvanceSeconds(0.5);
    }
    void TearDown() override {
        engine.reset();
        eng::Advertising::SetInstance(nullptr);
        context.Stop();
        CurrentLanguage::Reset();
        CurrentLanguage::SetDeviceLanguage("English");
    }

    // Checks every shown text under root; `where` names the screen.
    void CheckTexts(const eng::Node* root, const std::string& where) {
        engine->Step();
        int checked = 0;
        engine->VisitShown([&](eng::Node& n, float alpha) {
            const eng::Text* t = n.text();
            if (!t || !t->enabled || t->text.empty() || alpha * t->color.a <= 0.05f) return;
            if (root != &n && !root->IsAncestorOf(&n)) return;
            if (std::fabs(n.WorldRotation()) > 0.5f) return;  // turned to face the other player
            ++checked;
            CheckText(n, *t, where);
        });
        EXPECT_GT(checked, 0) << where << ": no text shown";
        // A view whose content runs past its end shows that it scrolls.
        std::function<void(const eng::Node*)> views = [&](const eng::Node* n) {
            if (!n->activeSelf()) return;
            if (const eng::ScrollContent* sc = n->scrollContent(); sc && sc->clip && sc->content) {
                const Box v = CanvasBox(*n);
                Box c;
                bool any = false;
                DrawnExtent(sc->content, c, any);
                const bool runsPast = any && (c.bottom < v.bottom - 1 || c.top > v.top + 1);
                EXPECT_TRUE(!runsPast || ShowsItScrolls(n)) << where << ": " << n->Path()
                                                           << " hides part of its content and shows no scroll bar";
            }
            for (const eng::Node* c : n->children()) views(c);
        };
        views(root);
        if (std::getenv("CAPTION_FIT_COUNTS")) std::fprintf(stderr, "%s: %d texts\n", where.c_str(), checked);
    }

    void CheckText(const eng::Node& n, const eng::Text& t, const std::string& where) {
        const Box field = CanvasBox(n);
        const float scale = field.Width() / std::max(1.0f, n.RectSize().x);
        const eng::Vec2 need = t.PreferredSize(t.wrap ? n.RectSize().x : 0) * scale;
        // Lines of the laid-out text, each as tall as the line height of the
        // fonts, the last one as tall as its letters (one em).
        eng::Text probe = t;
        probe.text = "Ag";
        const float lineH = probe.PreferredSize(0).y * scale;
        const int lines = std::max(1, static_cast<int>(std::lround(need.y / std::max(1.0f, lineH))));
        const float height = (lines - 1) * lineH + t.fontSize * scale;
        const std::string what = where + ": \"" + t.text + "\" (" + n.Path() + ")";
        // The browser has only the Latin and the Chinese faces.
        EXPECT_EQ(eng::FontSet::Instance().OutsideMainFaces(t.text, t.bold), "")
            << what << " has characters that only the fallback face draws";
        // Wrapped lines are broken by the sum of the letters' advances; drawn,
        // a line may reach a unit or two further (kerning, the last letter).
        const float slack = t.wrap && lines > 1 ? 3.0f : 0.5f;
        EXPECT_LE(need.x, field.Width() + slack) << what << " is wider than its field";
        EXPECT_LE(height, field.Height() + 0.5f) << what << " is taller than its field (" << lines << " lines)";
        // The caption of a button or segment stays on the lines it is written
        // on; only the notes under the level names are made to wrap.
        if (n.ButtonInParents() && n.name != "Note") {
            const int written = 1 + static_cast<int>(std::count(t.text.begin(), t.text.end(), '\n'));
            EXPECT_LE(lines, written) << what << " wraps onto " << lines << " lines";
        }
        const Box text = TextExtent(t, field, std::min(need.x, field.Width()), height);
        // In a scrolled view: out of it, the text is not shown; cut by its
        // edge, it must show that it scrolls.
        for (const eng::Node* p = n.parent(); p; p = p->parent()) {
            if (!p->scrollContent() || !p->scrollContent()->clip) continue;
            const Box v = CanvasBox(*p);
            if (text.top <= v.bottom + 0.5f || text.bottom >= v.top - 0.5f) return;
            if (text.bottom < v.bottom - 0.5f || text.top > v.top + 0.5f) {
                EXPECT_TRUE(ShowsItScrolls(p))
                    << what << " is cut by the view " << p->Path() << ", which shows nothing of scrolling";
                return;
            }
        }
        if (const eng::Node* behind = BoxBehind(&n)) {
            const Box b = CanvasBox(*behind);
            // Small boxes (a count badge) keep a padding in proportion.
            const float padX = std::min(kPadX, 0.15f * b.Width()), padY = std::min(kPadY, 0.1f * b.Height());
            const bool inside = text.left >= b.left + padX - 0.5f && text.right <= b.right - padX + 0.5f &&
                                text.bottom >= b.bottom + padY - 0.5f && text.top <= b.top - padY + 0.5f;
            EXPECT_TRUE(inside) << what << " at " << Describe(text) << " comes closer than the padding to its box "
                                << behind->Path() << " " << Describe(b);
        }
        EXPECT_TRUE(text.left >= -0.5f && text.right <= 720.5f && text.bottom >= -0.5f && text.top <= 1280.5f)
            << what << " leaves the screen at " << Describe(text);
    }

    PanelUIMng& Panels() { return PanelUIMng::Instance(); }
    const eng::Node* PanelNode(PanelType type) {
        BasePanel* p = Panels().GetPanel(type);
        return p ? p->node() : nullptr;
    }
    // Opens a screen, lets it come in, checks it and closes it again.
    void Visit(PanelType type, const PanelArg& arg, const std::string& name) {
        Panels().Show(type, arg);
        engine->AdvanceSeconds(1.0);
        const eng::Node* node = PanelNode(type);
        ASSERT_TRUE(node) << name;
        CheckTexts(node, name);
        Panels().GetPanel(type)->Hide();
        engine->AdvanceSeconds(1.0);
    }
    bool Press(const std::string& name) {
        eng::Node* n = engine->Root().FindDeep(name);
        eng::Vec2 p;
        if (!n || !engine->TapPointFor(n, &p)) return false;
        engine->Tap(p);
        engine->Step();
        return true;
    }

    TestContext context;
    std::unique_ptr<eng::Engine> engine;
};

TEST_P(CaptionFit, EveryCaptionOfEveryScreenFitsItsBox) {
    if (!eng::FontSet::Instance().Ready()) GTEST_SKIP() << "no fonts";
    const std::string lang = GetParam();
    CheckTexts(PanelNode(PanelType::HomePanel), lang + " home");
    // Statistics with figures in every row.
    PlayerData& pd = PlayerData::Instance();
    for (int l = 0; l < PlayerData::LevelCount; ++l) {
        pd.P1LvTotalGame[l] = 1234;
        pd.P1LvGameWon[l] = 617;
    }
    pd.Player2TotalGame = 4321;
    const std::vector<std::pair<PanelType, std::string>> plain = {
        {PanelType::ChallengePanel, "puzzles"}, {PanelType::SettingPanel, "settings"},
        {PanelType::StatisticPanel, "statistics"}, {PanelType::RulesPanel, "rules"},
        {PanelType::ThemePanel, "themes"}, {PanelType::ConfirmPanel, "confirmation"},
        {PanelType::PvPstartPanel, "two-player setup"}};
    for (const auto& [type, name] : plain) Visit(type, {}, lang + " " + name);
    // Settings with the language chooser open over it.
    Panels().Show(PanelType::SettingPanel, {});
    engine->AdvanceSeconds(1.0);
    ASSERT_TRUE(Press("SettingPanel/ClickLanguageRow"));
    engine->AdvanceSeconds(0.5);
    CheckTexts(PanelNode(PanelType::SettingPanel), lang + " language chooser");
    engine->PressBackKey();  // closes the chooser
    engine->Step();
    Panels().GetPanel(PanelType::SettingPanel)->Hide();
    engine->AdvanceSeconds(1.0);
    // The one-player setup with a clock, so that the increments show too.
    Panels().Show(PanelType::PvEstartPanel, {});
    engine->AdvanceSeconds(1.0);
    ASSERT_TRUE(Press("PvEstartPanel/SetTimer(5)"));
    engine->AdvanceSeconds(0.5);
    CheckTexts(PanelNode(PanelType::PvEstartPanel), lang + " one-player setup");
    Panels().GetPanel(PanelType::PvEstartPanel)->Hide();
    engine->AdvanceSeconds(1.0);
    // The longest alerts: a clipboard position that cannot be played, and the support details.
    const std::string problem = LanguageService::Instance().GetFromFile(
        "Screens", "Clipboard.Invalid", "", {LanguageService::Instance().GetFromFile(
                                                "Screens", "Clipboard.Problem.SideNotToMoveInCheck", "", {})});
    Visit(PanelType::AlertPanel, problem, lang + " clipboard alert");
    // The game page in each kind of game, its menu and the end screens.
    BoardUIMng& board = BoardUIMng::Instance();
    const eng::Node* page = engine->Root().FindDeep("GamePage");
    eng::Node* canvas = engine->Root().FindDeep("BoardCanvas");
    ASSERT_TRUE(page && canvas && canvas->canvasGroup());
    canvas->canvasGroup()->alpha = 1;  // as a home-screen button shows it
    board.StartNewGame(5, true, 5, 5, true);
    engine->AdvanceSeconds(0.5);
    CheckTexts(page, lang + " game page, one player");
    Visit(PanelType::GameMenuPanel, {}, lang + " game menu");
    Visit(PanelType::HistoryPanel, {}, lang + " move history");
    GameData::Instance().ChallengeID = 208;
    GameData::Instance().ChallengeMovecount = 2;
    board.StartChallengeGame(Helper::GetChallengeFEN(208));
    engine->AdvanceSeconds(0.5);
    CheckTexts(page, lang + " game page, puzzle");
    for (GameEndInfo info : {GameEndInfo::Win, GameEndInfo::Fail, GameEndInfo::TimeOut}) {
        Visit(PanelType::WinPanel, info, lang + " puzzle end " + std::to_string(static_cast<int>(info)));
    }
    board.StartNewGame(3, true, 2, 1, false);
    engine->AdvanceSeconds(0.5);
    CheckTexts(page, lang + " game page, two players");
    for (GameEndInfo info : {GameEndInfo::Win, GameEndInfo::TimeOut, GameEndInfo::Stalemate,
                             GameEndInfo::InsufficientMaterial, GameEndInfo::ThreefoldRepeat,
                             GameEndInfo::FiftyRoundDraw}) {
        Visit(PanelType::WinPanel, info, lang + " game end " + std::to_string(static_cast<int>(info)));
    }
    // My games with the longest rows (every kind of opponent and result, the
    // longest clock), the share card, and a kept game in the review.
    MyGames kept(eng::KeyValueStore::Instance());
    const std::pair<MyGame::Opponent, const char*> kinds[] = {{MyGame::Opponent::Computer, "0-1"},
                                                              {MyGame::Opponent::Computer, "1-0"},
                                                              {MyGame::Opponent::TwoPlayers, "0-1"},
                                                              {MyGame::Opponent::TwoPlayers, "1/2-1/2"},
                                                              {MyGame::Opponent::Puzzle, "*"}};
    for (const auto& [opponent, result] : kinds) {
        MyGame g;
        g.when = 1'798'000'000;
        g.opponent = opponent;
        g.level = opponent == MyGame::Opponent::Puzzle ? 209 : 5;
        g.result = result;
        g.clockSeconds = 3600;
        g.increment = 60;
        g.startFen = ChessMng::DefaultPos;
        for (int i = 0; i < 50; ++i) g.moves.push_back(i % 4 == 0 ? "g1f3" : i % 4 == 1 ? "g8f6" : i % 4 == 2 ? "f3g1" : "f6g8");
        ASSERT_TRUE(kept.Add(g));
    }
    Visit(PanelType::MyGamesPanel, {}, lang + " my games");
    Visit(PanelType::SharePanel, kept.List().front(), lang + " share");
    MyGame shortGame = kept.List().front();
    shortGame.opponent = MyGame::Opponent::Computer;
    shortGame.moves.resize(12);
    ASSERT_TRUE(board.ReviewKeptGame(shortGame));
    engine->AdvanceSeconds(0.5);
    CheckTexts(page, lang + " review of a kept game");
    board.StopReview();
}

INSTANTIATE_TEST_SUITE_P(Languages, CaptionFit, testing::Values("English", "Chinese", "Traditional"),
                         [](const testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

}  // namespace
