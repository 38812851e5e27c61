// The board view, move input, playback, take-back, log, captures and clocks,
// driven through the headless engine without the computer player.
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <optional>

#include "GameFixture.h"
#include <SDL.h>

#include "engine/FontSet.h"
#include "engine/Sprite.h"
#include "game/Config.h"
#include "localization/CurrentLanguage.h"
#include "localization/LanguageService.h"
#include "game/PromotionPanel.h"
#include "panelcore/AdManager.h"

namespace {

class Board : public GameFixture {};

TEST_F(Board, PoolFollowsBoardIndexOrderAndKeepsSpares) {
    board().StartNewGame(3, true, 1, 1, false);
    auto& pool = board().PieceArr();
    EXPECT_EQ(pool[0]->Index, Sq("a1"));
    EXPECT_EQ(pool[4]->pieceType, 'k');
    EXPECT_EQ(pool[8]->Index, Sq("a2"));
    EXPECT_EQ(pool[16]->Index, Sq("a7"));
    EXPECT_EQ(pool[31]->Index, Sq("h8"));
    EXPECT_EQ(board().Kings()[0], At("e1"));
    EXPECT_EQ(board().Kings()[1], At("e8"));
    EXPECT_EQ(board().CapturedPieceStackSize(), 0u);
    EXPECT_EQ(At("e1")->ToString(), "White k: e1 >>> Alive");

    ASSERT_TRUE(board().StartCustomizedGame("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1"));
    EXPECT_EQ(board().CapturedPieceStackSize(), 29u);
    int active = 0;
    for (PieceUI* p : pool) active += p->mTransform->activeSelf();
    EXPECT_EQ(active, 3);
    // A text that is no playable position keeps the game that runs.
    EXPECT_FALSE(board().StartCustomizedGame("not a position"));
    EXPECT_TRUE(eng::Log::Has("custom position refused", true));
    EXPECT_EQ(chess().GenerateFEN(), "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1");
}

TEST_F(Board, TapSelectsAndPlaysAndOnlyTheSideToMoveTakesTouches) {
    data().MoveTips = false;
    board().StartNewGame(3, true, 1, 1, false);
    Tap("e7");  // black's piece: no touch arrives
    EXPECT_EQ(board().SelectPiece(), nullptr);
    Tap("e2");
    ASSERT_EQ(board().SelectPiece(), At("e2"));
    EXPECT_EQ(board().MoveDic().size(), 2u);
    EXPECT_EQ(board().MoveDic().count(View("e4")), 1u);
    EXPECT_EQ(board().Cell(View("e4"))->tag, "BoardGrid");
    // With move tips off only the piece's own square is tinted.
    EXPECT_EQ(board().Cell(View("e4"))->image()->color.a, 0.0f);
    EXPECT_GT(board().Cell(View("e2"))->image()->color.a, 0.9f);
    Tap("e4");
    EXPECT_TRUE(board().MoveDic().empty());
    EXPECT_EQ(chess().Turn, false);
    EXPECT_EQ(At("e4")->pieceType, 'p');
    EXPECT_EQ(AudioMng::Instance().LastPlayed(), SoundType::Move);
    Wait(0.35);
    EXPECT_EQ(At("e4")->mTransform->parent(), board().Cell(View("e4")));
    ASSERT_EQ(page().Entries().size(), 1u);
    EXPECT_EQ(LogText(0), "e2-e4");
    EXPECT_EQ(page().Entries()[0]->moveIndexText, "1");
}

TEST_F(Board, DragDropOffTargetSlidesBackWithErrorSound) {
    board().StartNewGame(3, true, 1, 1, false);
    eng::Vec2 from = board().Cell(View("g1"))->Position();
    eng::Vec2 to = board().Cell(View("g3"))->Position();
    engine().PointerDown(from);
    engine().Step();
    for (int i = 1; i <= 5; ++i) {
        engine().PointerMove(eng::Vec2::Lerp(from, to, i / 5.0f));
        engine().Step();
    }
    engine().PointerUp(to);
    engine().Step();
    EXPECT_EQ(AudioMng::Instance().LastPlayed(), SoundType::MoveError);
    EXPECT_EQ(chess().Turn, true);
    Wait(0.25);
    EXPECT_EQ(At("g1")->mTransform->parent(), board().Cell(View("g1")));
    // The selection stays, and a drop on a target plays the move.
    EXPECT_EQ(board().MoveDic().size(), 2u);
    engine().PointerDown(from);
    engine().Step();
    to = board().Cell(View("f3"))->Position();
    for (int i = 1; i <= 5; ++i) {
        engine().PointerMove(eng::Vec2::Lerp(from, to, i / 5.0f));
        engine().Step();
    }
    engine().PointerUp(to);
    engine().Step();
    EXPECT_EQ(LogText(0), "g1-f3");
}

TEST_F(Board, CastlingBothWaysAndTakingThemBack) {
    ASSERT_TRUE(board().StartCustomizedGame("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1"));
    PieceUI* rookH = At("h1");
    Play("e1", "g1");
    EXPECT_EQ(At("g1")->pieceType, 'k');
    EXPECT_EQ(At("f1"), rookH);
    Wait(0.1);
    EXPECT_EQ(rookH->mTransform->parent(), board().Cell(View("h1")));  // lands with the king
    Wait(0.3);
    EXPECT_EQ(rookH->mTransform->parent(), board().Cell(View("f1")));
    EXPECT_EQ(LogText(0), "O-O");
    PieceUI* rookA8 = At("a8");
    Play("e8", "c8");
    Wait(0.4);
    EXPECT_EQ(At("d8"), rookA8);
    EXPECT_EQ(LogText(1), "O-O-O");

    board().ClickUndo();
    EXPECT_EQ(At("a8"), rookA8);
    EXPECT_EQ(rookA8->mTransform->parent(), board().Cell(View("a8")));
    EXPECT_EQ(At("e8")->pieceType, 'k');
    board().ClickUndo();
    EXPECT_EQ(At("h1"), rookH);
    EXPECT_EQ(At("e1")->pieceType, 'k');
    EXPECT_TRUE(page().Entries().empty());
    EXPECT_EQ(AudioMng::Instance().LastPlayed(), SoundType::Undo);
    EXPECT_EQ(chess().GenerateFEN(), "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1");
}

TEST_F(Board, EnPassantAndPromotionByTheChooser) {
    ASSERT_TRUE(board().StartCustomizedGame("r3k3/1P6/8/3pP3/8/8/8/4K3 w - d6 0 1"));
    Play("e5", "d6");
    EXPECT_EQ(At("d5"), nullptr);
    EXPECT_EQ(AudioMng::Instance().LastPlayed(), SoundType::Move);
    EXPECT_EQ(board().CapturedPieceDict().at(0), (std::pair<char, int>{'p', 1}));
    EXPECT_EQ(page().Entries()[0]->captured, '\0');  // no captured picture for en passant
    Play("e8", "f8");
    // b7xa8: the chooser opens, the knight is chosen. Of the four promotions
    // to each square only the queen's is registered.
    Tap("b7");
    ASSERT_EQ(board().MoveDic().size(), 2u);
    for (const auto& [view, move] : board().MoveDic()) EXPECT_EQ(move.promotion, 'q');
    Tap("a8");
    auto* chooser = static_cast<PromotionPanel*>(PanelUIMng::Instance().GetPanel(PanelType::PromotionPanel));
    ASSERT_TRUE(chooser && chooser->IsActive());
    EXPECT_EQ(chess().Turn, true);
    chooser->ClickPiece(1);
    EXPECT_FALSE(chooser->IsActive());
    EXPECT_EQ(AudioMng::Instance().LastPlayed(), SoundType::MovePromote);
    EXPECT_EQ(At("a8")->pieceType, 'n');
    Wait(0.35);
    EXPECT_EQ(At("a8")->SpriteName(), "1_wN@2x");
    EXPECT_EQ(LogText(2), "b7xa8=N");
    EXPECT_EQ(page().Entries()[2]->captured, 'r');

    board().ClickUndo();  // the promotion
    EXPECT_EQ(At("a8")->pieceType, 'r');
    EXPECT_FALSE(At("a8")->IsWhite);
    EXPECT_EQ(At("b7")->pieceType, 'p');
    EXPECT_EQ(At("b7")->SpriteName(), "1_wP@2x");
    board().ClickUndo();
    board().ClickUndo();  // the en passant capture
    ASSERT_NE(At("d5"), nullptr);
    EXPECT_FALSE(At("d5")->IsWhite);
    EXPECT_EQ(At("e5")->pieceType, 'p');
    board().SaveCapturedDict();
    EXPECT_EQ(*data().CapturedPieceForRestore, "p|0-r|0");
}

TEST_F(Board, CapturedCountsShowAndRoundTripThroughTheStoredText) {
    board().StartNewGame(3, true, 1, 1, false);
    Play("e2", "e4");
    Play("d7", "d5");
    Play("e4", "d5");
    ASSERT_EQ(board().CapturedPieceDict().size(), 1u);
    const auto& slots = board().SceneNodes().CapturedUIArr;
    EXPECT_EQ(slots[4]->canvasGroup()->alpha, 1.0f);
    EXPECT_EQ(slots[4]->GetChild(0)->text()->text, "1");
    EXPECT_EQ(slots[0]->canvasGroup()->alpha, 0.3f);
    board().SaveCapturedDict();
    EXPECT_EQ(*data().CapturedPieceForRestore, "p|1");
    board().ClickUndo();
    board().SaveCapturedDict();
    EXPECT_EQ(*data().CapturedPieceForRestore, "p|0");
    EXPECT_EQ(slots[4]->GetChild(0)->text()->text, "0");

    struct Case {
        const char* stored;
        const char* saved;
        bool error;
    };
    const Case cases[] = {
        {"p|2-N|1", "p|2-N|1", false},
        {"p|0", "p|0", false},
        {"p2-N|1", "N|1", true},      // an entry without "|"
        {"p|x-Q|3", "Q|3", true},     // a count that is no number
        {"p|1-p|4", "p|1", true},     // a letter twice: the first counts
        {"", "", false},
    };
    for (const Case& c : cases) {
        eng::Log::Clear();
        board().ClearChessBoard();
        data().CapturedPieceForRestore = c.stored;
        board().LoadCapturedDict();
        board().SaveCapturedDict();
        EXPECT_EQ(*data().CapturedPieceForRestore, c.saved) << c.stored;
        EXPECT_EQ(eng::Log::Has("captured pieces", true), c.error) << c.stored;
    }
    // Nothing is written once the game has ended.
    data().GameState = GameState::GameEnd;
    data().CapturedPieceForRestore = "keep";
    board().SaveCapturedDict();
    EXPECT_EQ(*data().CapturedPieceForRestore, "keep");
}

TEST_F(Board, MoveLogNumbersScrollsFromTheNinthLineAndShrinksOnTakeBack) {
    board().StartNewGame(3, true, 1, 1, false);
    for (char file = 'a'; file <= 'h'; ++file) {
        Play(std::string(1, file) + "2", std::string(1, file) + "3");
        Play(std::string(1, file) + "7", std::string(1, file) + "6");
        Wait(0.35);
    }
    // 16 plies: 8 lines, no scrolling yet (|curHeight| = 435).
    EXPECT_EQ(page().CurHeight(), -435.0f);
    EXPECT_EQ(page().MoveLogContent->anchoredPosition.y, 0.0f);
    EXPECT_EQ(page().Entries()[15]->moveIndexText, "");
    EXPECT_EQ(page().Entries()[14]->moveIndexText, "8");
    Play("e3", "e4");  // the ninth line
    EXPECT_EQ(page().CurHeight(), -485.0f);
    EXPECT_EQ(page().MoveLogContent->sizeDelta.y, 485.0f);
    EXPECT_EQ(page().MoveLogContent->anchoredPosition.y, 5.0f);
    EXPECT_EQ(page().Entries()[16]->mTransform->anchoredPosition, (eng::Vec2{-100, -435}));
    Play("d6", "d5");
    EXPECT_EQ(page().Entries()[17]->mTransform->anchoredPosition, (eng::Vec2{140, -435}));
    board().ClickUndo();
    EXPECT_EQ(page().CurHeight(), -485.0f);  // black's entry goes, the line stays
    board().ClickUndo();
    EXPECT_EQ(page().CurHeight(), -435.0f);
    EXPECT_EQ(page().MoveLogContent->anchoredPosition.y, 0.0f);
    EXPECT_EQ(page().Entries().size(), 16u);
    board().StartNewGame(3, true, 1, 1, false);
    EXPECT_TRUE(page().Entries().empty());
    EXPECT_EQ(page().MoveLogContent->sizeDelta.y, 35.0f);
}

// The log's number, white's move and black's move stand in fixed columns
// that hold the longest move text with both its pictures, in every theme,
// and once it scrolls the first line shown is whole.
TEST_F(Board, MoveLogColumnsHoldTheLongestMoveAndTheFirstLineShownIsWhole) {
    if (!eng::FontSet::Instance().Ready()) GTEST_SKIP() << "no fonts";
    struct Box {
        float left, right, top, bottom;
    };
    auto box = [](const eng::Node* n) {
        eng::Vec2 a = n->WorldPoint({0, 0}), b = n->WorldPoint({1, 1});
        return Box{std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
    };
    // The text as drawn: its measured width from the left of its field.
    auto textBox = [&](const eng::Node* n) {
        Box b = box(n);
        const eng::Text& t = *n->text();
        const float scale = (b.right - b.left) / n->RectSize().x;
        b.right = b.left + scale * eng::FontSet::Instance().Measure(t.text, static_cast<int>(t.fontSize), t.bold, 0,
                                                                    1, false).x;
        return b;
    };
    board().StartNewGame(3, true, 1, 1, false);
    for (int line = 1; line <= 20; ++line) {
        // The longest texts there are, captures with both pictures.
        const std::string number = std::to_string(line == 20 ? 100 : line);
        if (line % 2) page().ShowLog(true, number, 'p', 'q', "Pe7xd8=Q#");
        else page().ShowLog(true, number, 'k', "KO-O-O+");
        page().ShowLog(false, "", 'p', 'n', "Pb2xa1=N+");
    }
    const eng::Node* view = page().MoveLogContent->parent();
    for (int theme = 1; theme <= 4; ++theme) {
        data().Theme = theme;
        board().ChangeTheme();
        std::optional<float> textLeft[2];
        for (const MoveLogCtrl* e : page().Entries()) {
            const eng::Node* row = e->mTransform;
            const Box text = textBox(row->Find("Log")), first = box(row->Find("Piece1")), index = textBox(row->Find("Index"));
            float right = text.right;
            if (row->Find("Piece2")->activeSelf()) {
                const Box second = box(row->Find("Piece2"));
                EXPECT_GE(second.left, text.right) << e->text;
                right = second.right;
            }
            EXPECT_GE(text.left, first.right) << e->text;
            // Black's pictures, dark on the dark card, stand on light tiles.
            const struct {
                const char* tile;
                const char* picture;
                bool black;
            } pictures[] = {{"Tile1", "Piece1", !e->white}, {"Tile2", "Piece2", e->white}};
            for (const auto& p : pictures) {
                const eng::Node* tile = row->Find(p.tile);
                const eng::Node* picture = row->Find(p.picture);
                const bool shown = picture->activeSelf() && p.black;
                EXPECT_EQ(tile->activeSelf(), shown) << "theme " << theme << " " << e->text << " " << p.tile;
                if (!shown) continue;
                const Box under = box(tile), over = box(picture);
                const float x = (over.left + over.right) / 2, y = (over.top + over.bottom) / 2;
                EXPECT_TRUE(under.left < x && x < under.right && under.top < y && y < under.bottom)
                    << "theme " << theme << " " << e->text << " " << p.tile;
                EXPECT_LT(tile->SiblingIndex(), picture->SiblingIndex()) << "the tile is drawn first";
            }
            // One column per side: the text starts at the same place in every line.
            float& left = textLeft[e->white ? 0 : 1].emplace(textLeft[e->white ? 0 : 1].value_or(text.left));
            EXPECT_NEAR(text.left, left, 0.01f) << "theme " << theme << " " << e->text;
            // The number stays left of the move, black's column inside the view.
            if (e->white) EXPECT_LE(index.right, first.left) << e->moveIndexText;
            else EXPECT_LE(right, box(view).right) << "theme " << theme << " " << e->text;
        }
        // White's widest line ends before black's column begins.
        for (size_t i = 0; i + 1 < page().Entries().size(); i += 2) {
            const eng::Node* w = page().Entries()[i]->mTransform;
            const eng::Node* b = page().Entries()[i + 1]->mTransform;
            const float whiteEnd = std::max(textBox(w->Find("Log")).right,
                                            w->Find("Piece2")->activeSelf() ? box(w->Find("Piece2")).right : 0.0f);
            EXPECT_LT(whiteEnd, box(b->Find("Piece1")).left) << "theme " << theme << " line " << i / 2 + 1;
        }
        // Scrolled: every line that shows at all shows whole.
        const Box v = box(view);
        int shown = 0;
        for (const MoveLogCtrl* e : page().Entries()) {
            const Box r = box(e->mTransform);
            if (r.bottom <= v.top + 0.01f || r.top >= v.bottom - 0.01f) continue;
            ++shown;
            EXPECT_GE(r.top, v.top - 0.01f) << "theme " << theme << ": a line cut by the view's edge";
            EXPECT_LE(r.bottom, v.bottom + 0.01f) << "theme " << theme << ": a line cut by the view's edge";
        }
        EXPECT_EQ(shown, 18) << "nine whole lines";
    }
}

TEST_F(Board, CheckAndMateMarksInTheLog) {
    board().StartNewGame(3, true, 1, 1, false);
    Play("f2", "f3");
    Play("e7", "e5");
    Play("g2", "g4");
    Play("d8", "h4");
    EXPECT_EQ(LogText(3), "d8-h4#");
    EXPECT_EQ(data().GameState, GameState::GameEnd);
    // No piece takes touches after the end; a take-back resumes play.
    Tap("e1");
    EXPECT_EQ(board().SelectPiece(), nullptr);
    board().ClickUndo();
    EXPECT_EQ(data().GameState, GameState::Playing);
    EXPECT_EQ(chess().Turn, false);
    EXPECT_EQ(page().Entries().size(), 3u);
}

TEST(ClockText, DisplayForm) {
    struct Case {
        float seconds;
        const char* text;
    };
    for (const Case& c : {Case{300, "05 : 00"}, Case{299.5f, "04 : 59"}, Case{3600, "60 : 00"},
                          Case{287.7f, "04 : 47"}, Case{6000, "100 : 00"}, Case{-0.4f, "00 : 00"},
                          Case{-3, "00 : 00"}, Case{3e38f, "100000 : 00"}, Case{std::nanf(""), "00 : 00"}}) {
        EXPECT_EQ(BoardUIMng::FormatTimer(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(Board, ClocksCountIncrementAndTimeOut) {
    board().StartNewGame(3, true, 2, 2, false);  // 5 minutes, 5 seconds a move
    const auto& n = board().SceneNodes();
    EXPECT_EQ(n.TimerUI1->text()->text, "05 : 00");
    Wait(12.3);
    EXPECT_EQ(n.TimerUI1->text()->text, "04 : 47");
    Play("e2", "e4");  // black's clock has run for one frame since
    EXPECT_NEAR(data().Timer2, 305.0f, 0.02f);
    board().ClickUndo();
    EXPECT_NEAR(data().Timer2, 300.0f, 0.02f);
    data().Timer1 = 0.01f;
    engine().Step();
    engine().Step();
    EXPECT_EQ(data().GameState, GameState::GameEnd);
    EXPECT_EQ(n.TimerUI1->text()->text, "00 : 00");
    EXPECT_EQ(chess().Turn, true);  // the side to move lost on time

    board().StartCustomizedGame("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1");
    EXPECT_EQ(n.TimerUI1->text()->text, "——");
    EXPECT_EQ(n.TimerUI2->text()->text, "——");
}

TEST_F(Board, EndsOfGameInTheirPriority) {
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        GameEndInfo result;
    };
    const Case cases[] = {
        // Mate on the hundredth half-move without capture or pawn move is a win.
        {"7k/8/6K1/8/8/8/8/R7 w - - 99 80", "a1", "a8", GameEndInfo::Win},
        {"7k/8/8/6K1/8/8/8/5Q2 w - - 0 1", "f1", "f7", GameEndInfo::Stalemate},
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1", "d2", GameEndInfo::InsufficientMaterial},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 99 80", "a1", "a2", GameEndInfo::FiftyRoundDraw},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(board().StartCustomizedGame(c.fen)) << c.fen;
        eng::Log::Clear();
        Play(c.from, c.to);
        EXPECT_EQ(data().GameState, GameState::GameEnd) << c.fen << " -> " << chess().GenerateFEN();
        EXPECT_TRUE(eng::Log::Has("game end: " + std::to_string(static_cast<int>(c.result)))) << c.fen;
    }
    // Threefold repetition.
    board().StartNewGame(3, true, 1, 1, false);
    for (int i = 0; i < 2; ++i) {
        Play("g1", "f3");
        Play("g8", "f6");
        Play("f3", "g1");
        Play("f6", "g8");
    }
    EXPECT_EQ(data().GameState, GameState::GameEnd);
    EXPECT_TRUE(eng::Log::Has("game end: 6"));
}

TEST_F(Board, TwoPlayerFlipTurnsPiecesAndColumnsTowardTheSideToMove) {
    data().IsFlip = true;
    board().StartNewGame(3, true, 1, 1, false);
    EXPECT_FALSE(board().IsColumnRotated());
    Play("e2", "e4");
    EXPECT_TRUE(board().IsColumnRotated());
    Wait(0.2);
    EXPECT_EQ(At("e8")->mTransform->WorldRotation(), 0.0f);
    Wait(0.15);
    EXPECT_FLOAT_EQ(std::fmod(At("e8")->mTransform->WorldRotation() + 360.0f, 360.0f), 180.0f);
    Play("e7", "e5");
    EXPECT_FALSE(board().IsColumnRotated());
    Wait(0.35);
    EXPECT_FLOAT_EQ(std::fmod(At("e8")->mTransform->WorldRotation() + 360.0f, 360.0f), 0.0f);
    // Taking back to the start puts the columns back as well.
    board().ClickUndo();
    board().ClickUndo();
    EXPECT_FALSE(board().IsColumnRotated());
    EXPECT_FALSE(board().BoardRotated());
}

TEST_F(Board, ThemeButtonCyclesAndReskinsEverything) {
    board().StartNewGame(3, true, 1, 1, false);
    Play("g1", "f3");
    const auto& n = board().SceneNodes();
    for (int expected : {2, 3, 4}) {
        page().ClickTheme();
        EXPECT_EQ(data().Theme, expected);
    }
    EXPECT_EQ(At("e1")->SpriteName(), "4_wK@2x");
    EXPECT_TRUE(At("e1")->mTransform->GetChild(1)->activeSelf());
    EXPECT_FALSE(At("e1")->mTransform->GetChild(0)->activeSelf());
    EXPECT_EQ(n.ShowPiece[0]->sizeDelta, (eng::Vec2{36, 72}));
    EXPECT_EQ(n.CapturedUIArr[0]->sizeDelta, (eng::Vec2{30, 60}));
    EXPECT_EQ(page().Entries()[0]->mTransform->Find("Piece1")->sizeDelta, (eng::Vec2{32, 64}));
    page().ClickTheme();
    EXPECT_EQ(data().Theme, 1);
    EXPECT_EQ(n.ShowPiece[0]->sizeDelta, (eng::Vec2{60, 60}));
    // After white's knight move black's icon spins and still shows the king.
    EXPECT_EQ(board().Last2Move()[0], 'n');
    EXPECT_EQ(board().Last2Move()[1], 'k');
}

TEST_F(Board, LabelsForEveryKindOfGame) {
    const auto& n = board().SceneNodes();
    auto text = [](eng::Node* node) { return node->text()->text; };
    // Puzzles: level and kind from the puzzle number.
    struct Puzzle {
        int id;
        const char* level;
    };
    for (const Puzzle& p : {Puzzle{100, "Lvl. 1: "}, Puzzle{109, "Lvl. 10: "}, Puzzle{203, "Lvl. 14: "}}) {
        data().ChallengeID = p.id;
        data().ChallengeMovecount = p.id / 100;
        board().StartChallengeGame(Helper::GetChallengeFEN(p.id));
        EXPECT_EQ(text(n.LevelWinRate).rfind(p.level, 0), 0u) << text(n.LevelWinRate);
        EXPECT_TRUE(n.PvETransform->activeSelf());
        EXPECT_EQ(text(n.Player1), "Player");
        EXPECT_EQ(text(n.Player2), "Computer");
    }
    // The puzzle label comes from the language file in every language.
    CurrentLanguage::Reset();
    CurrentLanguage::SetDeviceLanguage("Chinese");
    LanguageService::Refresh();
    board().StartChallengeGame(Helper::GetChallengeFEN(203));
    EXPECT_EQ(text(n.LevelWinRate), "第 14 关：两步杀");
    CurrentLanguage::Reset();
    CurrentLanguage::SetDeviceLanguage("English");
    LanguageService::Refresh();
    board().StartChallengeGame(Helper::GetChallengeFEN(203));
    EXPECT_EQ(text(n.LevelWinRate), "Lvl. 14: Mate in Two");
    EXPECT_EQ(data().TimerSetting(), 1);
    EXPECT_EQ(data().Difficulty(), 4);
    EXPECT_TRUE(data().PlayerColor());
    EXPECT_EQ(n.TimerUI1->text()->text, "——");
    // Win rate: the total already counts the game just started.
    PlayerData& pd = PlayerData::Instance();
    board().StartNewGame(2, true, 1, 1, true);
    EXPECT_EQ(text(n.LevelWinRate), "Win rate 0%");
    pd.P1LvGameWon[1] = 1;  // one win in two games so far
    pd.P1LvTotalGame[1] = 2;
    board().StartNewGame(2, false, 1, 1, true);
    EXPECT_EQ(text(n.LevelWinRate), "Win rate 33%");
    EXPECT_EQ(text(n.ComLevel), "Level 2");
    EXPECT_EQ(text(n.Player1), "Computer");
    EXPECT_EQ(text(n.Player2), "Player");
    // A game from the clipboard counts nothing; two players show their numbers.
    int twoPlayer = pd.Player2TotalGame;
    board().StartCustomizedGame("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1");
    EXPECT_EQ(pd.Player2TotalGame, twoPlayer);
    EXPECT_FALSE(n.PvETransform->activeSelf());
    EXPECT_TRUE(n.PvPTransform->activeSelf());
    EXPECT_EQ(text(n.Player1), "Player 1");
    board().StartNewGame(3, true, 1, 1, false);
    EXPECT_EQ(pd.Player2TotalGame, twoPlayer + 1);
}

// Tall pieces reach into the cell behind them: within a file the rank nearer
// to whoever the pieces stand up for is drawn after the one behind it.
TEST_F(Board, NearerRanksAreDrawnOverFartherOnesInEveryOrientation) {
    auto nearerDrawnLast = [&](const char* nearer, const char* farther) {
        return board().Cell(View(nearer))->SiblingIndex() > board().Cell(View(farther))->SiblingIndex();
    };
    board().StartNewGame(3, true, 1, 1, true);
    EXPECT_TRUE(nearerDrawnLast("e1", "e2"));
    EXPECT_TRUE(nearerDrawnLast("a7", "a8"));
    board().StartNewGame(3, false, 1, 1, true);  // turned for black
    EXPECT_TRUE(nearerDrawnLast("e8", "e7"));
    EXPECT_TRUE(nearerDrawnLast("h2", "h1"));
    // Two players, pieces turned toward black while black is to move.
    data().IsFlip = true;
    board().StartNewGame(3, true, 1, 1, false);
    EXPECT_TRUE(nearerDrawnLast("e1", "e2"));
    Play("e2", "e4");
    Wait(0.35);
    EXPECT_TRUE(nearerDrawnLast("e8", "e7"));
}

// The board pictures carry no coordinates; the page's labels are the only
// ones. In every orientation each label sits on an edge square it names, in
// the colour of the other square kind, and all sixteen are shown.
TEST_F(Board, CoordinatesNameTheSquaresUnderThemInEveryOrientation) {
    auto check = [&](const char* when) {
        const auto& n = board().SceneNodes();
        ASSERT_TRUE(n.CoordGroup->activeInHierarchy()) << when;
        std::optional<eng::Color> onKind[2];  // label colour on dark, on light squares
        int seen = 0;
        for (size_t c = 0; c < n.BoardColumn.size(); ++c) {
            for (eng::Node* label : n.BoardColumn[c]->children()) {
                ASSERT_TRUE(label->activeInHierarchy());
                int view = -1;
                for (int v = 0; v < 64; ++v)
                    if (board().Cell(v)->ContainsWorldPoint(label->Position())) view = v;
                ASSERT_GE(view, 0) << when << ": " << label->text()->text << " is off the board";
                int file = view / 8, rank = view % 8;
                const std::string named = c == 0 ? Helper::IntToABC(file) : std::to_string(rank + 1);
                EXPECT_EQ(label->text()->text, named) << when;
                int onLight = (file + rank) % 2;
                if (!onKind[onLight]) onKind[onLight] = label->text()->color;
                EXPECT_TRUE(label->text()->color == *onKind[onLight]) << when << " " << named;
                ++seen;
            }
        }
        EXPECT_EQ(seen, 16) << when;
        ASSERT_TRUE(onKind[0] && onKind[1]);
        EXPECT_FALSE(*onKind[0] == *onKind[1]) << when << ": the same colour on both square kinds";
    };
    data().Theme = 1;
    board().ChangeTheme();
    board().StartNewGame(3, true, 1, 1, true);
    check("white");
    board().StartNewGame(3, false, 1, 1, true);
    check("black");
    data().IsFlip = true;
    board().StartNewGame(3, true, 1, 1, false);
    Play("e2", "e4");
    Wait(0.35);
    check("two players, black to move");
    Play("e7", "e5");
    Wait(0.35);
    check("two players, white to move");
}

// Theme 4's tall pieces reach beyond their cells into the strip next to the
// board: the trays and their count badges keep clear of them in every
// orientation, and the dark pieces stand on a light tile.
TEST_F(Board, TraysAndBadgesStayClearOfTheTallPiecesAndDarkPiecesStandOnLightTiles) {
    struct Range {
        float low, high;
    };
    auto span = [](const eng::Node* n, float bottom, float top, bool vertical) {
        eng::Vec2 a = n->WorldPoint({0, bottom}), b = n->WorldPoint({1, top});
        return vertical ? Range{std::min(a.y, b.y), std::max(a.y, b.y)} : Range{std::min(a.x, b.x), std::max(a.x, b.x)};
    };
    auto overlap = [](Range a, Range b) { return a.low < b.high - 0.5f && b.low < a.high - 0.5f; };
    // The first picture row (from the top) where the piece is drawn at all.
    auto artTop = [](const eng::Sprite& sprite) {
        SDL_Surface* surface = sprite.surface();
        if (!surface || surface->format->BytesPerPixel != 4) return 0.0f;
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x) {
                Uint32 pixel = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                               y * surface->pitch + x * 4);
                Uint8 r, g, b, a;
                SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
                if (a > 40) return static_cast<float>(y) / static_cast<float>(surface->h);
            }
        return 1.0f;
    };
    auto check = [&](const char* when) {
        const auto& n = board().SceneNodes();
        int near = 0;
        for (PieceUI* p : board().PieceArr()) {
            if (!p || !p->InGame || !p->image3D || !p->image3D->sprite) continue;
            const eng::Node* tall = p->mTransform->Find("Tall");
            ASSERT_TRUE(tall);
            ASSERT_TRUE(tall->activeInHierarchy()) << when;
            const float top = 1.0f - artTop(*p->image3D->sprite);
            const Range artY = span(tall, 0, top, true), artX = span(tall, 0, top, false);
            for (const eng::Node* slot : n.CapturedUIArr) {
                for (const eng::Node* part : {slot, static_cast<const eng::Node*>(slot->GetChild(0))}) {
                    if (!overlap(artX, span(part, 0, 1, false))) continue;
                    ++near;
                    EXPECT_FALSE(overlap(artY, span(part, 0, 1, true)))
                        << when << ": " << p->ToString() << " covers " << part->Path();
                }
            }
        }
        EXPECT_GT(near, 0) << when << ": no piece stands under a tray";
    };
    data().Theme = 4;
    board().ChangeTheme();
    board().StartNewGame(3, true, 1, 1, true);
    check("white's view");
    board().StartNewGame(3, false, 1, 1, true);
    check("black's view");
    data().IsFlip = true;
    board().StartNewGame(3, true, 1, 1, false);
    Play("e2", "e4");
    Wait(0.35);
    check("two players, pieces turned for black");
    // Black's lost pieces (white's tray) stand on a light tile, white's on a dark one.
    const auto& n = board().SceneNodes();
    auto luminance = [](eng::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
    for (int i = 0; i < 10; ++i) {
        const eng::Node* tile = n.CapturedUIArr[i]->parent()->Find("Backing");
        ASSERT_TRUE(tile && tile->image());
        if (i < 5) EXPECT_GT(luminance(tile->image()->color), 0.6f) << i;
        else EXPECT_LT(luminance(tile->image()->color), 0.3f) << i;
    }
}

// A dragged piece is drawn a little larger above every other piece and under
// the finger, and the cell under the finger is outlined exactly while it would
// take the drop.
TEST_F(Board, DraggedPieceIsLargerOnTopAndTheTargetUnderTheFingerIsOutlined) {
    board().StartNewGame(3, true, 1, 1, true);
    const auto& n = board().SceneNodes();
    PieceUI* knight = At("g1");
    auto cellAt = [&](const char* sq) { return board().Cell(View(sq))->Position(); };
    auto outlinedAt = [&](const char* sq) {
        if (!n.DropOutline->activeInHierarchy()) return false;
        eng::Vec2 d = n.DropOutline->Position() - cellAt(sq);
        return std::fabs(d.x) < 0.5f && std::fabs(d.y) < 0.5f;
    };
    engine().PointerDown(cellAt("g1"));
    engine().Step();
    for (const char* sq : {"g2", "g3"}) {
        engine().PointerMove(cellAt(sq));
        engine().Step();
    }
    EXPECT_GT(knight->mTransform->scale.x, 1.05f);
    EXPECT_EQ(knight->mTransform->parent(), n.SelectTransform);
    // The lift layer is drawn after every cell and the pieces in them.
    EXPECT_GT(n.SelectTransform->SiblingIndex(), board().Cell(0)->parent()->SiblingIndex());
    EXPECT_FALSE(n.DropOutline->activeInHierarchy()) << "g3 takes no knight";
    engine().PointerMove(cellAt("f3"));
    engine().Step();
    EXPECT_TRUE(outlinedAt("f3"));
    // The piece stays under the finger, the way to the drag's start included.
    const eng::Vec2 off = knight->mTransform->Position() - cellAt("f3");
    EXPECT_LT(std::fabs(off.x) + std::fabs(off.y), 0.5f) << off.x << ", " << off.y;
    engine().PointerMove(cellAt("h3"));
    engine().Step();
    EXPECT_TRUE(outlinedAt("h3"));
    engine().PointerMove(cellAt("f3"));
    engine().Step();
    engine().PointerUp(cellAt("f3"));
    engine().Step();
    EXPECT_FALSE(n.DropOutline->activeInHierarchy());
    EXPECT_EQ(knight->mTransform->scale.x, 1.0f);
    ASSERT_EQ(page().Entries().size(), 1u);
    EXPECT_EQ(LogText(0), "g1-f3");
}

// The scene's objects are the scene's: asked for with no scene, or once the
// scene is gone, they are refused instead of being made on the spot.
TEST_F(Board, SceneObjectsAreRefusedWithoutTheScene) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    engine_.reset();
    const std::pair<const char*, std::function<void()>> accessors[] = {
        {"BoardUIMng", [] { (void)BoardUIMng::Instance(); }},
        {"GamePageMng", [] { (void)GamePageMng::Instance(); }},
        {"PanelUIMng", [] { (void)PanelUIMng::Instance(); }},
        {"AdManager", [] { (void)AdManager::Instance(); }},
        {"AudioMng", [] { (void)AudioMng::Instance(); }},
        {"Engine", [] { (void)eng::Engine::Instance(); }},
        {"TweenManager", [] { (void)eng::TweenManager::Instance(); }},
        {"FontSet", [] { (void)eng::FontSet::Instance(); }},
    };
    for (const auto& [name, call] : accessors)
        EXPECT_DEATH(call(), std::string(name) + "::Instance\\(\\): none is installed") << name;
    AdManager::RequestInt();  // no pacer: nothing asked, nothing made
    EXPECT_EQ(AdManager::instance, nullptr);
}

}  // namespace

namespace {

// The three-dimensional pieces reach 18 units out of the board, up into the
// strip over it (upright) and down into the strip under it (turned): the
// strips' names, clocks and side lines keep out of that band, whichever side
// is below.
TEST_F(Board, StripTextsKeepClearOfThePiecesReachingOutOfTheBoard) {
    data().Theme = 4;
    board().ChangeTheme();
    board().StartNewGame(1, true, 2, 2, false);  // two players, pieces turning, a clock
    for (int turn = 0; turn < 2; ++turn) {
        engine().StepFrames(60);
        const auto& n = board().SceneNodes();
        eng::Node* area = engine().Root().FindDeep("Board");
        ASSERT_NE(area, nullptr);
        const float boardTop = area->WorldPoint({0.5f, 1}).y, boardBottom = area->WorldPoint({0.5f, 0}).y;
        std::vector<eng::Node*> texts = {n.Player1, n.Player2, n.TimerUI1->parent(), n.TimerUI2->parent()};
        for (const char* side : {"BlackSide", "WhiteSide"}) texts.push_back(engine().Root().FindDeep(side));
        for (eng::Node* t : texts) {
            ASSERT_NE(t, nullptr);
            const float low = t->WorldPoint({0.5f, 0}).y, high = t->WorldPoint({0.5f, 1}).y;
            if (low >= boardTop) EXPECT_GE(low, boardTop + 18 - 0.5f) << t->Path() << " turn " << turn;
            else EXPECT_LE(high, boardBottom - 18 + 0.5f) << t->Path() << " turn " << turn;
        }
        Play(turn == 0 ? "e2" : "e7", turn == 0 ? "e4" : "e5");
    }
}

}  // namespace
