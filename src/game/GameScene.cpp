#include "game/GameScene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "ai/ChessAIMng.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "game/AnalysisView.h"
#include "game/BoardUIMng.h"
#include "game/GamePageMng.h"
#include "game/HistoryPanel.h"
#include "game/MoveLogCtrl.h"
#include "game/PageHeight.h"
#include "game/PieceUI.h"
#include "game/PromotionPanel.h"
#include "localization/LanguageService.h"
#include "panelcore/PanelUIMng.h"
#include "panelcore/UiKit.h"
#include "resources/AudioMng.h"
#include "rules/ChessMng.h"
#include "rules/Helper.h"
#include "storage/GameData.h"

using eng::Color;
using eng::Node;
using eng::Vec2;

namespace {

// Page geometry, top-down in reference units.
constexpr float kStripH = 84;
constexpr float kBoardY = 84;
constexpr float kBoard = 720;
constexpr float kCell = 90;
constexpr float kTallW = 64;   // the three-dimensional pieces
constexpr float kTallH = 128;
constexpr float kBottomStripY = kBoardY + kBoard;  // 804
constexpr float kLogY = kBottomStripY + kStripH;   // 888
constexpr float kLogH = 300;
constexpr float kBarY = kLogY + kLogH;             // 1188
constexpr float kBarH = 1280 - kBarY;              // 92
// The move log card's header line and the log view under it, in card units;
// the log's 480 units are scaled into the height left under the header.
constexpr float kLogHeaderY = 10;
constexpr float kLogHeaderH = 36;
constexpr float kLogViewY = kLogHeaderY + kLogHeaderH + 8;
constexpr float kLogScale = (kLogH - 8 - kLogViewY - 6) / GamePageMng::BaseViewHeight;

// Square colours of the boards, per theme (light, dark), and the colour of
// their coordinates where it is not the other square's.
const char* kSquares[4][2] = {
    {"#EBD6AE", "#A8734D"}, {"#E3E8EF", "#7F94AF"}, {"#5B6479", "#343B4C"}, {"#E0BE8A", "#86552F"}};
const char* kLabelColour[4] = {nullptr, nullptr, "#D2A85A", nullptr};

std::string GameText(const LanguageService& lang, const std::string& key, const std::string& fallback) {
    return lang.GetFromFile("Game", key, fallback);
}

Node* TextNode(Node* parent, const std::string& name, float x, float y, float w, float h, float size, bool bold,
               Color color, eng::HAlign align) {
    return UiKit::Label(parent, name, x, y, w, h, "", size, bold, color, align);
}

// A centred child that can be turned and resized about its middle.
Node* Centred(Node* parent, const std::string& name, Vec2 size) {
    Node* n = parent->AddChild(name);
    n->SetAnchor({0.5f, 0.5f});
    n->sizeDelta = size;
    return n;
}

// The captured-piece trays in the strips. Theme 4's kings reach 18 units
// beyond their cells, into the strip over the board (upright pieces) or the
// one under it (pieces turned for black): there the tray and its count
// badges keep to the far side of the strip (2 to 66, or 18 to 82, of 84).
constexpr float kTrayX = 292, kTrayY = 2, kTraySlotW = 40, kTraySlotH = 64;
constexpr float kTrayYUnder = kStripH - kTrayY - kTraySlotH;
constexpr float kTrayTileW = 37, kTrayTileY = 8, kTrayTileH = 52, kTrayTileRadius = 10;
constexpr float kBadge = 26;
// The material lead, between the tray and the clock.
constexpr float kClockX = 540, kClockW = 160;
constexpr float kLeadX = kTrayX + 5 * kTraySlotW + 2, kLeadW = kClockX - kLeadX - 2;
// The names and the level lines start right of the turn icon.
constexpr float kStripTextX = 86;
constexpr float kTrayPiece = 44;  // flat pictures; theme 4's are 32 x 64
const char* const kTrayLightTile = "#C9CFDB";

struct Strip {
    Node* root;
    Node* icon;
    Node* name;
    Node* clockText;
    Node* clockRing;
    std::array<Node*, 5> slots;
    Node* lead;
};

Strip MakeStrip(Node* page, bool white, float y) {
    Strip s{};
    s.root = UiKit::Box(page, white ? "WhiteStrip" : "BlackStrip", 0, y, 720, kStripH);
    UiKit::Card(s.root, "Card", 8, 4, 704, kStripH - 8);
    Node* iconBox = UiKit::Box(s.root, "TurnIcon", 18, 12, 60, 60);
    s.icon = Centred(iconBox, white ? "ShowPiece0" : "ShowPiece1", {60, 60});
    s.icon->AddImage().raycastTarget = false;
    s.icon->image()->preserveAspect = true;
    s.name = TextNode(s.root, white ? "Player1" : "Player2", kStripTextX, 8, kTrayX - kStripTextX - 2, 38, 28, true,
                      UiKit::TextPrimary(), eng::HAlign::Left);
    s.lead = TextNode(s.root, white ? "MaterialLead1" : "MaterialLead2", kLeadX, 0, kLeadW, kStripH, 22, true,
                      UiKit::Positive(), eng::HAlign::Center);
    for (int k = 0; k < 5; ++k) {
        int slot = (white ? 0 : 5) + k;
        Node* holder = UiKit::Box(s.root, "CapturedSlot" + std::to_string(slot), kTrayX + k * kTraySlotW,
                                  white ? kTrayYUnder : kTrayY, kTraySlotW, kTraySlotH);
        // A tile under each tray piece: light under the dark pieces (white's
        // strip shows black's lost pieces), raised under the light ones.
        UiKit::Rect(holder, "Backing", (kTraySlotW - kTrayTileW) / 2, kTrayTileY, kTrayTileW, kTrayTileH,
                    white ? Color::Hex(kTrayLightTile) : UiKit::SurfaceRaised(), kTrayTileRadius);
        Node* n = Centred(holder, std::string("Captured_") + BoardUIMng::TypeIndex[slot], {kTrayPiece, kTrayPiece});
        n->AddImage().raycastTarget = false;
        n->image()->preserveAspect = true;
        n->AddCanvasGroup().alpha = 0.3f;
        Node* count = n->AddChild("Count");
        // The count on an opaque dark badge in the slot's top-right corner,
        // where no piece of the board reaches; the flat pictures sit low and
        // left of it (UpdateLogUIRes), so that it covers none of them and
        // reads on every theme.
        count->anchorMin = count->anchorMax = {1, 1};
        count->sizeDelta = {kBadge, kBadge};
        count->anchoredPosition = {-kBadge / 2 + 6, -kBadge / 2 + 2};
        auto& badge = count->AddImage();
        badge.color = UiKit::BackgroundDeep();
        badge.cornerRadius = 13;
        badge.raycastTarget = false;
        auto& t = count->AddText();
        t.text = std::string(1, '0');  // (assigning the literal trips a false -Wrestrict of GCC 12 at -O3)
        t.fontSize = 20;
        t.bold = true;
        s.slots[k] = n;
    }
    Node* clock = UiKit::Box(s.root, "Clock", kClockX, 12, kClockW, 60);
    UiKit::Rect(clock, "Face", 0, 0, kClockW, 60, UiKit::SurfaceRaised(), 12);
    s.clockRing = UiKit::Ring(clock, "Frame", 0, 0, kClockW, 60, UiKit::Accent(), 3);
    s.clockText = TextNode(clock, white ? "TimerUI1" : "TimerUI2", 0, 0, kClockW, 60, 40, true, UiKit::TextPrimary(),
                           eng::HAlign::Center);
    return s;
}

struct BarItem {
    const char* handler;
    const char* glyph;
    const char* key;
    const char* fallback;
};
const BarItem kBarItems[6] = {
    {"ClickHint", "✦", "Game.Hint", "Hint"},
    {"ClickUndo", "↶", "Game.Undo", "Undo"},
    {"ClickHistoryButton", "☰", "Game.History", "Moves"},
    {"ClickTheme", "◐", "Game.Theme", "Theme"},
    {"ClickSettingPanel", "⚙", "Game.Settings", "Settings"},
    {"ClickGameMenu", "≡", "Game.Menu", "Menu"},
};

void MakeBottomBar(Node* page, const LanguageService& lang) {
    UiKit::Rect(page, "BottomBar", 0, kBarY, 720, kBarH, UiKit::BackgroundDeep());
    for (int i = 0; i < 6; ++i) {
        const BarItem& it = kBarItems[i];
        Node* b = UiKit::Box(page, std::string("GamePageMng/") + it.handler, i * 120.0f, kBarY, 120, kBarH);
        b->AddImage().color = Color::Clear();
        b->AddButton();
        TextNode(b, "Icon", 0, 4, 120, 52, 40, false, UiKit::TextPrimary(), eng::HAlign::Center);
        b->Find("Icon")->text()->text = it.glyph;
        Node* caption = TextNode(b, "Caption", 0, 56, 120, 30, 22, false, UiKit::TextSecondary(),
                                 eng::HAlign::Center);
        caption->text()->text = GameText(lang, it.key, it.fallback);
    }
}

// The bar of a finished game's review, over the bottom strip: four steps
// through the game (to the start, back, forward, to the end), then the ways
// out: a new game and home, or in a puzzle retry and the puzzle list. The
// board view binds the buttons and shows the bar while it reviews.
void AddReviewBar(Node* page, BoardUIMng::Nodes& n) {
    Node* bar = UiKit::Rect(page, "ReviewBar", 0, kBottomStripY, 720, kStripH, UiKit::BackgroundDeep());
    bar->image()->raycastTarget = true;  // the strip under it takes no touches meanwhile
    using S = UiKit::Style;
    const char* steps[4][2] = {{"ClickStart", "|\xE2\x97\x80"},
                               {"ClickBack", "\xE2\x97\x80"},
                               {"ClickForward", "\xE2\x96\xB6"},
                               {"ClickEnd", "\xE2\x96\xB6|"}};
    constexpr float kPad = 10, kStepW = 64, kGap = 8, kH = kStripH - 2 * kPad;
    float x = 12;
    for (const auto& step : steps) {
        UiKit::Button(nullptr, bar, std::string("GameReview/") + step[0], x, kPad, kStepW, kH, S::Secondary, "", "",
                      step[1], nullptr);
        x += kStepW + kGap;
    }
    x += 4;
    const float exitW = (720 - 12 - x - 2 * kGap) / 3;
    // The places are shared: the board view shows a new game (a puzzle's
    // retry, a kept game's list), home (the puzzle list) and Share.
    const char* exits[6] = {"ClickNewGame", "ClickRetry", "ClickMyGames", "ClickHome", "ClickPuzzleList", "ClickShare"};
    for (int i = 0; i < 6; ++i) {
        const int place = i < 3 ? 0 : i < 5 ? 1 : 2;
        Node* b = UiKit::Button(nullptr, bar, std::string("GameReview/") + exits[i], x + place * (exitW + kGap), kPad,
                                exitW, kH, place == 0 ? S::Primary : S::Secondary, "", "", "", nullptr);
        UiKit::CaptionOf(b)->Stretch(6, 0, 6, 0);
        UiKit::CaptionOf(b)->text()->fontSize = 22;
    }
    bar->SetActive(false);
    n.ReviewBar = bar;
}

}  // namespace

std::string GameSceneBoardSpriteName(int theme) {
    auto sprites = eng::Resources::LoadAllSprites("Textures/Game/ChessBoards");
    std::vector<std::string> names;
    for (const auto& s : sprites) {
        if (s) names.push_back(s->name());
    }
    std::sort(names.begin(), names.end());
    if (theme < 1 || theme > static_cast<int>(names.size())) return "";
    return names[theme - 1];
}

void GameSceneApplyTheme(const BoardUIMng::Nodes& nodes, int theme) {
    Node* standIn = nodes.StandInBoard;
    Node* coordinates = nodes.CoordGroup;
    if (!standIn || !coordinates) return;
    int t = std::clamp(theme, 1, 4) - 1;
    Color light = Color::Hex(kSquares[t][0]), dark = Color::Hex(kSquares[t][1]);
    Node* board = standIn->parent();
    bool missing = !board || !board->image() || !board->image()->sprite;
    standIn->SetActive(missing);
    for (size_t i = 0; i < standIn->childCount(); ++i) {
        Node* sq = standIn->GetChild(i);
        int file = static_cast<int>(i) % 8, rank = static_cast<int>(i) / 8;
        sq->image()->color = (file + rank) % 2 == 0 ? dark : light;
    }
    for (size_t c = 0; c < coordinates->childCount(); ++c) {
        Node* column = coordinates->GetChild(c);
        for (size_t i = 0; i < column->childCount(); ++i) {
            // The board pictures carry no coordinates: these labels are the
            // only ones, in the other square kind's colour. The edge squares
            // alternate from a dark corner square, seen from either side.
            Color onSquare = i % 2 == 0 ? light : dark;
            column->GetChild(i)->text()->color = kLabelColour[t] ? Color::Hex(kLabelColour[t]) : onSquare;
        }
    }
}

namespace {

// The level / win-rate lines under the names in the strips.
constexpr float kSideLineX = kStripTextX;
// The 3-D pieces reach 18 units out of the board (upright ones up, turned ones
// down): texts stay high in the strip over the board, low in the one under it.
constexpr float kPieceReach = 18;
constexpr float kSideLineYAbove = 40, kSideLineYBelow = 54;  // below the strip's top
constexpr float kSideLineW = kTrayX - kSideLineX - 2;
constexpr float kSideLineH = 26;
constexpr float kSideLineType = 22;
constexpr float kLevelLineType = 20;
constexpr Vec2 kCoordinateSize{18, 22};
constexpr float kCoordinateType = 18;
constexpr float kFlatPiece = 84;
constexpr float kDropOutlineWidth = 6;
// The last-move marks: the from square lighter than the to square.
constexpr float kLastMoveFromAlpha = 0.42f, kLastMoveToAlpha = 0.58f;
constexpr float kCheckGlowAlpha = 0.55f;
// The move log card and its rows, in card units and the log's own units.
constexpr float kLogCardX = 8, kLogCardW = 704;
constexpr float kLogTitleX = 24, kLogTitleW = 300, kLogTitleType = 26;
constexpr float kThinkingW = 240, kThinkingRight = 20, kThinkingType = 22;
// The log's span in log units from the content's centre, where white's
// entries start 100 to the left: the number column, then both columns.
constexpr float kLogWhiteX = -100;
constexpr float kLogLeft = kLogWhiteX - MoveLogCtrl::IndexGap - MoveLogCtrl::IndexWidth;
constexpr float kLogRight = kLogWhiteX + 2 * MoveLogCtrl::ColumnPitch - MoveLogCtrl::ColumnGap;
constexpr float kLogMargin = 12;
constexpr float kLogViewW = kLogRight - kLogLeft + 2 * kLogMargin;
constexpr float kLogContentW = kLogRight - kLogLeft;
constexpr float kLogLineH = 50, kLogType = 40;
constexpr float kLogPicture = 40;
constexpr float kLogTileRadius = 8;
// Once the log scrolls, the line above the first whole one has only its last
// few units in the 480-unit window: the view starts that much lower, so that
// the first line shown is always whole.
constexpr float kLogClipTop = 5;

Node* SideLine(Node* parent, const std::string& name, float stripY) {
    const float y = stripY == 0 ? kSideLineYAbove : kSideLineYBelow;
    return TextNode(parent, name, kSideLineX, stripY + y, kSideLineW, kSideLineH, kSideLineType, false,
                    UiKit::TextSecondary(), eng::HAlign::Left);
}

// Background: a soft vertical gradient from the page colour to the deep one.
void AddBackground(Node* page) {
    constexpr int kBands = 16;
    for (int band = 0; band < kBands; ++band) {
        Color c = Color::Lerp(UiKit::Background(), UiKit::BackgroundDeep(), band / (kBands - 1.0f));
        // Each band a sixteenth of the page, however tall the page is.
        Node* n = UiKit::Rect(page, "Background" + std::to_string(band), 0, 0, 720, 0, c);
        n->anchorMin = {0, 1 - (band + 1) / static_cast<float>(kBands)};
        n->anchorMax = {1, 1 - band / static_cast<float>(kBands)};
        n->sizeDelta = {0, 0};
        n->anchoredPosition = {0, 0};
    }
}

void AddStrips(Node* page, BoardUIMng::Nodes& n) {
    Strip black = MakeStrip(page, false, 0);
    Strip white = MakeStrip(page, true, kBottomStripY);
    n.Strips = {white.root, black.root};
    // Anchored y of the top and the bottom strip (top-left placement).
    n.StripY = {black.root->anchoredPosition.y, white.root->anchoredPosition.y};
    // The names and the clocks: high over the board, low under it.
    n.NameY = {-6, -(6 + kPieceReach - 6)};
    n.ClockY = {-6, -(kPieceReach + 2)};
    n.TrayY = {-kTrayY, -kTrayYUnder};
    n.ShowPiece = {white.icon, black.icon};
    n.Player1 = white.name;
    n.Player2 = black.name;
    n.MaterialLead = {white.lead, black.lead};
    n.TimerUI1 = white.clockText;
    n.TimerUI2 = black.clockText;
    n.ClockFrames = {white.clockRing, black.clockRing};
    for (int k = 0; k < 5; ++k) {
        n.CapturedUIArr[k] = white.slots[k];
        n.CapturedUIArr[5 + k] = black.slots[k];
    }
}

// Level and win-rate lines under the names (the computer above, the player
// below), or the colours in a two-player game.
void AddSideLines(Node* page, BoardUIMng::Nodes& n, const LanguageService& lang) {
    n.PvETransform = page->AddChild("PvETransform");
    n.PvETransform->Stretch();
    n.ComLevel = SideLine(n.PvETransform, "ComLevel", 0);
    n.LevelWinRate = SideLine(n.PvETransform, "LevelWinRate", kBottomStripY);
    // The puzzle line ("Lvl. 19: Mate in Two") is the longest of these: one
    // line, a touch smaller, rather than wrapped out of the strip; the line
    // reaches to the tray.
    for (Node* line : {n.ComLevel, n.LevelWinRate}) {
        line->text()->wrap = false;
        line->text()->fontSize = kLevelLineType;
    }
    n.PvPTransform = page->AddChild("PvPTransform");
    n.PvPTransform->Stretch();
    SideLine(n.PvPTransform, "BlackSide", 0)->text()->text = GameText(lang, "Game.Black", "Black");
    SideLine(n.PvPTransform, "WhiteSide", kBottomStripY)->text()->text = GameText(lang, "Game.White", "White");
    n.PvPTransform->SetActive(false);
}

// A child of the board anchored at its bottom left, one cell in size.
Node* CellSized(Node* parent, const std::string& name) {
    Node* n = parent->AddChild(name);
    n->anchorMin = n->anchorMax = {0, 0};
    n->sizeDelta = {kCell, kCell};
    return n;
}

// The squares shown when the board picture is missing.
void AddStandIn(BoardUIMng::Nodes& n) {
    Node* standIn = n.StandInBoard = n.chessBoardUI->AddChild("Squares");
    standIn->Stretch();
    for (int i = 0; i < 64; ++i) {
        Node* sq = CellSized(standIn, "Square");
        sq->pivot = {0, 0};
        sq->anchoredPosition = {(i % 8) * kCell, (i / 8) * kCell};
        sq->AddImage().raycastTarget = false;
    }
}

// The marks layer, over the squares and under the cells (whose own tints
// show the selection and the targets) and the pieces in them: the last
// move's two squares and a soft red glow on a king in check.
void AddMarks(BoardUIMng::Nodes& n) {
    Node* marks = n.BoardGroup->AddChild("Marks");
    marks->Stretch();
    for (int k = 0; k < 2; ++k) {
        Node* mark = CellSized(marks, k == 0 ? "LastMoveFrom" : "LastMoveTo");
        auto& img = mark->AddImage();
        img.color = UiKit::LastMoveMark().WithAlpha(k == 0 ? kLastMoveFromAlpha : kLastMoveToAlpha);
        img.raycastTarget = false;
        mark->SetActive(false);
        n.LastMoveMarks[k] = mark;
    }
    n.CheckGlow = CellSized(marks, "CheckGlow");
    auto& glow = n.CheckGlow->AddImage();
    glow.sprite = eng::Resources::LoadSprite("Textures/UI/MarkCheck");
    if (!glow.sprite) {
        // Without the picture: a soft red disc in its place.
        glow.color = UiKit::Danger().WithAlpha(kCheckGlowAlpha);
        glow.cornerRadius = kCell / 2;
    }
    glow.raycastTarget = false;
    n.CheckGlow->SetActive(false);
}

// The 64 cells by view index (file * 8 + rank), the targets of taps and drops.
void AddCells(BoardUIMng::Nodes& n) {
    Node* cells = n.BoardGroup->AddChild("Cells");
    cells->Stretch();
    for (int view = 0; view < 64; ++view) {
        int file = view / 8, rank = view % 8;
        Node* cell = CellSized(cells, "Cell_" + Helper::GetGrid(file, rank));
        cell->anchoredPosition = {file * kCell + kCell / 2, rank * kCell + kCell / 2};
        auto& img = cell->AddImage();
        img.color = Color(1, 1, 1, 0);
        img.raycastTarget = false;
        cell->AddButton();
        cell->tag = "BoardGrid_error";
        n.ChessGridTrans[view] = cell;
    }
}

// The outline of the cell a dragged piece would be dropped on: over the
// cells and their pieces, under the dragged piece.
void AddDropOutline(BoardUIMng::Nodes& n) {
    n.DropOutline = CellSized(n.BoardGroup, "DropOutline");
    n.DropOutline->pivot = {0.5f, 0.5f};
    UiKit::Ring(n.DropOutline, "Ring", 0, 0, kCell, kCell, UiKit::Accent(), kDropOutlineWidth);
    n.DropOutline->SetActive(false);
}

// The file letters and rank numbers the page draws itself (outside the
// turning group), laid out over the board by the board view.
void AddCoordinates(Node* area, BoardUIMng::Nodes& n) {
    n.CoordGroup = area->AddChild("Coordinates");
    n.CoordGroup->Stretch();
    for (int c = 0; c < 2; ++c) {
        Node* column = n.CoordGroup->AddChild(c == 0 ? "Files" : "Ranks");
        column->Stretch();
        for (int i = 0; i < 8; ++i) {
            Node* label = column->AddChild(c == 0 ? Helper::IntToABC(i) : std::to_string(i + 1));
            label->anchorMin = label->anchorMax = {0, 0};
            label->sizeDelta = kCoordinateSize;
            auto& t = label->AddText();
            t.text = label->name;
            t.fontSize = kCoordinateType;
            t.bold = true;
        }
        n.BoardColumn.push_back(column);
    }
}

void AddBoard(Node* page, BoardUIMng::Nodes& n) {
    Node* area = UiKit::Box(page, "Board", 0, kBoardY, kBoard, kBoard);
    n.BoardGroup = area->AddChild("BoardGroup");
    n.BoardGroup->Stretch();
    n.chessBoardUI = n.BoardGroup->AddChild("ChessBoard");
    n.chessBoardUI->Stretch();
    n.chessBoardUI->AddImage().raycastTarget = false;
    AddStandIn(n);
    AddMarks(n);
    AddCells(n);
    AddDropOutline(n);
    n.SelectTransform = n.BoardGroup->AddChild("SelectTransform");
    n.SelectTransform->Stretch();
    AddCoordinates(area, n);
}

// The pool's parent and the piece template: a touch area over the cell
// with the flat picture first and the tall three-dimensional one second.
void AddPieceTemplate(Node* page, BoardUIMng::Nodes& n) {
    n.unusedPieces = page->AddChild("UnusedPieces");
    n.unusedPieces->Stretch();
    n.pieceTemplate = n.unusedPieces->AddChild("PieceTemplate");
    n.pieceTemplate->SetAnchor({0.5f, 0.5f});
    n.pieceTemplate->sizeDelta = {kCell, kCell};
    n.pieceTemplate->AddImage().color = Color(1, 1, 1, 0);
    Node* flat = Centred(n.pieceTemplate, "Flat", {kFlatPiece, kFlatPiece});
    flat->AddImage().preserveAspect = true;
    // The tall picture stands on the cell's bottom edge, centred across it,
    // and reaches into the cell behind (the board's draw order keeps nearer
    // ranks in front).
    Node* tall = Centred(n.pieceTemplate, "Tall", {kTallW, kTallH});
    tall->AddImage().preserveAspect = true;
    tall->anchoredPosition = {0, (kTallH - kCell) / 2};
    tall->SetActive(false);
    n.pieceTemplate->AddSceneObject<PieceUI>();
    n.pieceTemplate->SetActive(false);
}

// The header line of the log card: the title, and the thinking mark at its right end.
void AddLogHeader(Node* logCard, BoardUIMng::Nodes& n, const LanguageService& lang) {
    Node* title = TextNode(logCard, "MoveLogTitle", kLogTitleX, kLogHeaderY, kLogTitleW, kLogHeaderH, kLogTitleType,
                           true, UiKit::TextPrimary(), eng::HAlign::Left);
    title->text()->text = GameText(lang, "Game.MoveLog", "Moves");
    n.ThinkingMark = UiKit::Box(logCard, "ThinkingMark", kLogCardW - kThinkingRight - kThinkingW, kLogHeaderY,
                                kThinkingW, kLogHeaderH);
    n.ThinkingMark->AddImage().color = UiKit::Accent();
    n.ThinkingMark->image()->cornerRadius = kLogHeaderH / 2;
    n.ThinkingMark->image()->raycastTarget = false;
    Node* thinkingText = TextNode(n.ThinkingMark, "ThinkingText", 0, 0, kThinkingW, kLogHeaderH, kThinkingType,
                                  true, UiKit::OnAccent(), eng::HAlign::Center);
    thinkingText->text()->text = GameText(lang, "Game.Thinking", "Thinking…");
    n.ThinkingMark->SetActive(false);
}

// The template of a log row: the move number, two piece pictures and the text.
Node* AddLogRow(Node* content, const GameData& data) {
    Node* row = content->AddChild("LogRow");
    row->anchorMin = row->anchorMax = {0.5f, 1};
    row->pivot = {0, 0.5f};
    row->sizeDelta = {MoveLogCtrl::ColumnPitch - MoveLogCtrl::ColumnGap, GamePageMng::LogHeight};
    // Light tiles drawn under black's pictures, which would be dark on the
    // dark card; the entry places and shows them with its pictures.
    for (const char* name : {"Tile1", "Tile2"}) {
        Node* tile = row->AddChild(name);
        tile->anchorMin = tile->anchorMax = {0, 0.5f};
        auto& img = tile->AddImage();
        img.color = Color::Hex(kTrayLightTile);
        img.cornerRadius = kLogTileRadius;
        img.raycastTarget = false;
        tile->SetActive(false);
    }
    Node* index = row->AddChild("Index");
    index->anchorMin = index->anchorMax = {0, 0.5f};
    index->pivot = {1, 0.5f};
    index->sizeDelta = {MoveLogCtrl::IndexWidth, kLogLineH};
    index->anchoredPosition = {-MoveLogCtrl::IndexGap, 0};
    auto& it = index->AddText();
    it.fontSize = kLogType;
    it.color = UiKit::TextSecondary();
    it.hAlign = eng::HAlign::Right;
    for (int k = 0; k < 2; ++k) {
        Node* pic = row->AddChild(k == 0 ? "Piece1" : "Piece2");
        pic->anchorMin = pic->anchorMax = {0, 0.5f};
        pic->sizeDelta = {kLogPicture, kLogPicture};
        pic->AddImage().preserveAspect = true;
        pic->image()->raycastTarget = false;
    }
    Node* logText = row->AddChild("Log");
    logText->anchorMin = logText->anchorMax = {0, 0.5f};
    logText->pivot = {0, 0.5f};
    logText->sizeDelta = {MoveLogCtrl::TextWidth, kLogLineH};
    auto& lt = logText->AddText();
    lt.fontSize = kLogType;
    lt.hAlign = eng::HAlign::Left;
    lt.wrap = false;
    row->AddSceneObject<MoveLogCtrl>(data);
    row->SetActive(false);
    return row;
}

struct MoveLogParts {
    Node* content;
    Node* row;
};

// The move log card: a header line, a divider, and the scrolled log under them.
MoveLogParts AddMoveLog(Node* page, BoardUIMng::Nodes& n, const AppContext& context) {
    Node* logCard = UiKit::Card(page, "MoveLogCard", kLogCardX, kLogY + 4, kLogCardW, kLogH - 8);
    AddLogHeader(logCard, n, context.Language());
    UiKit::Rect(logCard, "MoveLogDivider", 16, kLogViewY - 4, kLogCardW - 32, 1,
                UiKit::TextSecondary().WithAlpha(0.25f));
    constexpr float viewX = (kLogCardW - kLogViewW * kLogScale) / 2;
    constexpr float clipH = GamePageMng::BaseViewHeight - kLogClipTop;
    Node* view = UiKit::Box(logCard, "MoveLogView", viewX, kLogViewY, kLogViewW, clipH);
    view->pivot = {0, 1};
    view->anchoredPosition = {viewX, -kLogViewY - kLogClipTop * kLogScale};
    view->scale = {kLogScale, kLogScale};
    view->AddImage().color = Color::Clear();
    auto& scroll = view->AddScrollContent();
    Node* content = view->AddChild("MoveLogContent");
    // The content's top stays kLogClipTop above the view's, where the
    // 480-unit window of the scrolling rule begins.
    content->anchorMin = content->anchorMax = {(kLogMargin - kLogLeft) / kLogViewW, 1 + kLogClipTop / clipH};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {kLogContentW, 35};
    scroll.content = content;
    return {content, AddLogRow(content, context.Data())};
}

// The page's scene objects, and the bar's handlers on the page controller.
struct Managers { BoardUIMng* board; AnalysisView* analysis; AudioMng* audio; };
Managers AddManagers(Node* page, const BoardUIMng::Nodes& n, const MoveLogParts& log, AppContext& context,
                     PanelUIMng& panels) {
    Node* objects = page->AddChild("Managers");
    AudioMng* audio = objects->AddSceneObject<AudioMng>(context.Data());
    BoardUIMng* board = objects->AddSceneObject<BoardUIMng>(n, context);
    GamePageMng* pageMng = objects->AddSceneObject<GamePageMng>(context, log.content, log.row);
    pageMng->SetLogGeometry({kLogViewY, kLogViewW, kLogCardW, kLogScale, kLogClipTop});
    objects->AddSceneObject<PageHeight>(page, pageMng, PageHeight::Geometry{kLogH, kBarY, kBarH});
    AnalysisView* analysis = objects->AddSceneObject<AnalysisView>(context, *board, *pageMng, page);
    board->SetPage(pageMng);
    board->SetPanels(&panels);
    board->SetAudio(audio);
    pageMng->SetBoard(board);
    pageMng->SetPanels(&panels);
    pageMng->SetBarButtons(page->Find("GamePageMng/ClickHint"), page->Find("GamePageMng/ClickUndo"));
    page->Find("GamePageMng/ClickHint")->button()->AddListener([pageMng] { pageMng->ClickHint(); });
    page->Find("GamePageMng/ClickUndo")->button()->AddListener([pageMng] { pageMng->ClickUndo(); });
    page->Find("GamePageMng/ClickHistoryButton")->button()->AddListener([pageMng] { pageMng->ClickHistoryButton(); });
    page->Find("GamePageMng/ClickTheme")->button()->AddListener([pageMng] { pageMng->ClickTheme(); });
    page->Find("GamePageMng/ClickSettingPanel")->button()->AddListener([pageMng] { pageMng->ClickSettingPanel(); });
    page->Find("GamePageMng/ClickGameMenu")->button()->AddListener([pageMng] { pageMng->ClickGameMenu(); });
    return {board, analysis, audio};
}

// The two screens of the game page, registered with the screen manager.
void AddGamePanels(Node* panelParent, AppContext& context, BoardUIMng& board, PanelUIMng& panels) {
    Node* promotion = panelParent->AddChild("PromotionPanel");
    promotion->Stretch();
    auto* promotionPanel = promotion->AddSceneObject<PromotionPanel>(context, board);
    Node* history = panelParent->AddChild("HistoryPanel");
    history->Stretch();
    auto* historyPanel = history->AddSceneObject<HistoryPanel>(board);
    panels.AddPanel(PanelType::PromotionPanel, promotionPanel);
    panels.AddPanel(PanelType::HistoryPanel, historyPanel);
}

}  // namespace

Node* AddGameScene(Node* parent, Node* panelParent, const ScreenSetBuilder& screens) {
    AppContext& context = AppContext::Current();
    Node* page = parent->AddChild("GamePage");
    page->Stretch();
    AddBackground(page);
    BoardUIMng::Nodes n;
    AddStrips(page, n);
    AddSideLines(page, n, context.Language());
    AddBoard(page, n);
    AddPieceTemplate(page, n);
    const MoveLogParts log = AddMoveLog(page, n, context);
    MakeBottomBar(page, context.Language());
    AddReviewBar(page, n);
    // The cover that fades out when the scene starts.
    n.Fade = UiKit::Rect(page, "Fade", 0, 0, 720, 1280, UiKit::BackgroundDeep());
    n.Fade->Stretch();
    n.Fade->AddCanvasGroup().blocksRaycasts = false;
    if (!panelParent) {
        // The page alone: its panels get a layer of their own above it.
        panelParent = parent->AddChild("PanelCanvas");
        panelParent->Stretch();
    }
    // The screen manager sits on the screens' layer, made before the page's
    // scene objects so that it takes the back key first in every frame.
    PanelUIMng* panels = panelParent->GetSceneObject<PanelUIMng>();
    if (!panels) panels = panelParent->AddSceneObject<PanelUIMng>();
    const Managers m = AddManagers(page, n, log, context, *panels);
    GameSceneApplyTheme(n, context.Data().Theme);
    if (screens) screens(*panels, *panelParent, GamePageServices{*m.board, m.analysis, m.audio});
    AddGamePanels(panelParent, context, *m.board, *panels);
    return page;
}

void GameSceneRefreshTexts(Node* page, const LanguageService& lang) {
    if (!page) return;
    auto set = [page](const std::string& path, const std::string& text) {
        if (Node* n = page->FindDeep(path); n && n->text()) n->text()->text = text;
    };
    for (const BarItem& it : kBarItems)
        if (Node* b = page->Find(std::string("GamePageMng/") + it.handler))
            if (Node* c = b->Find("Caption"); c && c->text()) c->text()->text = GameText(lang, it.key, it.fallback);
    set("BlackSide", GameText(lang, "Game.Black", "Black"));
    set("WhiteSide", GameText(lang, "Game.White", "White"));
    set("MoveLogTitle", GameText(lang, "Game.MoveLog", "Moves"));
    set("ThinkingText", GameText(lang, "Game.Thinking", "Thinking…"));
}

// ---------------------------------------------------------------- waiting for the computer

bool ThinkUntilIdle(eng::Engine& engine, ChessAIMng& ai, std::string& error) {
#ifdef __EMSCRIPTEN__
    // The browser's search worker answers between two frames, which a wait
    // here would never let come.
    (void)engine;
    (void)ai;
    error = "think cannot wait in the browser: the computer's answer comes between frames (poll the dump)";
    return false;
#endif
    const int limit = static_cast<int>(600.0 / engine.FixedFrameTime());
    const auto realLimit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    for (int i = 0; i < limit; ++i) {
        if (!BoardUIMng::instance || !BoardUIMng::instance->Busy()) return true;
        if (ai.SearchHeld() && ai.thinking.load(std::memory_order_acquire)) {
            error = "the search is held: release it before waiting for it";
            return false;
        }
        while (ai.thinking.load(std::memory_order_acquire)) {
            if (std::chrono::steady_clock::now() >= realLimit) {
                error = "the search has not ended after 5 minutes";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        engine.Step();
    }
    error = "the computer is still thinking after 600 s";
    return false;
}
