/*
 * Shows an engine's analysis of the game under review: a score bar, a graph, marks in the move
 * log, an arrow for a better move and a line of text. Update follows the board's review frame by
 * frame: it looks for a kept analysis, polls a running analyser and redraws when the ply changes.
 * Analyse starts an analyser, and ShowProgress ends it, handing the result to the store and to
 * Show, or a sentence to ShowFailure. The board owns the current ply: graph taps and drags call
 * ReviewShow, and Update then notices the new ply. Layout shrinks the board while the view needs
 * room, and Hide gives the room back.
 */
#include "game/AnalysisView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "analysis/AnalysisStore.h"
#include "analysis/GameAnalyser.h"
#include "context/AppContext.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "game/BoardUIMng.h"
#include "game/GamePageMng.h"
#include "game/MoveLogCtrl.h"
#include "localization/LanguageService.h"
#include "localization/TextFormat.h"
#include "panelcore/UiKit.h"
#include "rules/Helper.h"

using analysis::GameAnalysis;
using analysis::GameAnalyser;
using analysis::MoveMark;
using eng::Color;
using eng::Node;
using eng::Vec2;

// Set in Awake, and cleared by a view only while it still points to that view, so an old view
// going away late does not wipe out a newer one.
AnalysisView* AnalysisView::instance = nullptr;

namespace {

// The board while an analysis is shown: a fifth smaller, the bar at its left.
constexpr float kBoardY = 84, kBoard = 720, kRoomScale = 0.8f;
// The bar ends at 40 + 56 = 96, which leaves a gap of 8. The board then ends at 104 + 576 = 680,
// 40 short of the 720 width, the same margin as left of the bar.
constexpr float kRoomBoardX = 104, kRoomBoard = kBoard * kRoomScale;  // 576
constexpr float kBarX = 40, kBarW = 56;
constexpr float kUnderY = kBoardY + kRoomBoard + 4;  // 664: the lines and the graph
// The graph starts at 664 + 68 + 4 = 736 and ends at 800, so the lines and the graph fit into the
// height the full board takes (84 to 804).
constexpr float kLineH = 34, kGraphY = kUnderY + 2 * kLineH + 4, kGraphH = 64;
constexpr float kWideX = 24, kWideW = 672;

// A static inside a function exists from its first use, so a factory can be set at any time,
// whatever the order of static initialisation. While it is empty, Analyse makes the platform's
// transport.
AnalysisView::TransportFactory& Factory() {
    static AnalysisView::TransportFactory factory;
    return factory;
}
int& NodesSetting() {
    static int nodes = GameAnalyser::kDefaultNodes;
    return nodes;
}

// Read from the steady clock, so a change of the system time does not disturb it. The starting
// point is unspecified: compare these values with each other, not with a date.
double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The marks' colours, as analysis boards everywhere show them.
Color MarkColor(MoveMark mark) {
    switch (mark) {
        case MoveMark::Inaccuracy: return Color::Hex("#56B4E9");
        case MoveMark::Mistake: return Color::Hex("#E69F00");
        case MoveMark::Blunder: return Color::Hex("#DF5353");
        case MoveMark::None: break;
    }
    // Reached for None. With no default in the switch, a compiler can warn when a new mark is left
    // out.
    return UiKit::TextSecondary();
}

// Made empty and on one line; SetText fills it later. The progress text turns wrapping on again,
// since a failure sentence can be long.
Node* TextIn(Node* parent, const std::string& name, float x, float y, float w, float h, float size,
             Color color = UiKit::TextPrimary(), eng::HAlign align = eng::HAlign::Left) {
    Node* n = UiKit::Label(parent, name, x, y, w, h, "", size, false, color, align);
    n->text()->wrap = false;
    return n;
}

void SetText(Node* n, const std::string& text) {
    if (n && n->text()) n->text()->text = text;
}

// A child of a stretched node placed at a canvas point (its pivot there).
void PlaceAt(Node* n, Node* parent, Vec2 canvas) {
    // Anchored to the parent's bottom-left corner, the node's position is its distance from there:
    // with that corner at (10, 20), the canvas point (110, 220) becomes (100, 200). This holds
    // while the parent is not scaled.
    n->anchorMin = n->anchorMax = {0, 0};
    n->anchoredPosition = canvas - parent->WorldPoint({0, 0});
}

}  // namespace

AnalysisView::AnalysisView(AppContext& context, BoardUIMng& board, GamePageMng& page, Node* pageNode)
    : context_(&context), pageNode_(pageNode), board_(&board), page_(&page) {}

AnalysisView::~AnalysisView() {
    if (instance == this) instance = nullptr;
}

void AnalysisView::SetTransportFactory(TransportFactory factory) { Factory() = std::move(factory); }

// Zero or less brings the default back. A running analysis keeps the number it was started with.
void AnalysisView::SetNodes(int nodes) { NodesSetting() = nodes > 0 ? nodes : GameAnalyser::kDefaultNodes; }

void AnalysisView::Awake() {
    instance = this;
    Build();
}

void AnalysisView::OnDestroy() {
    if (analyser_) analyser_->Cancel();
    if (instance == this) instance = nullptr;
}

std::string AnalysisView::Text(const std::string& key, const std::string& fallback) const {
    return context_->Language().GetFromFile("Analysis", key, fallback);
}

// ---------------------------------------------------------------- the nodes

void AnalysisView::Build() {
    // A sibling of the page's own nodes when a page node was given, otherwise a child of this
    // object's node.
    root_ = (pageNode_ ? pageNode_ : node())->AddChild("AnalysisView");
    root_->Stretch();
    Node* bar = bar_ = UiKit::Rect(root_, "EvalBar", kBarX, kBoardY, kBarW, kRoomBoard, Color::Hex("#3B4150"), 8);
    barWhite_ = bar->AddChild("White");
    // Anchors and pivot lie on the bar's bottom edge, so DrawBar just changes the height and the
    // part grows upwards.
    barWhite_->anchorMin = {0, 0};
    barWhite_->anchorMax = {1, 0};
    barWhite_->pivot = {0.5f, 0};
    barWhite_->sizeDelta = {0, kRoomBoard / 2};
    barWhite_->AddImage().color = Color::Hex("#ECEEF3");
    barWhite_->image()->raycastTarget = false;
    barWhite_->image()->cornerRadius = 8;
    barText_ = TextIn(bar, "Score", -8, kRoomBoard / 2 - 16, kBarW + 16, 32, UiKit::CaptionSize,
                      UiKit::TextPrimary(),
                      eng::HAlign::Center);
    barText_->text()->bold = true;
    summary_ = TextIn(root_, "Summary", kWideX, kUnderY, kWideW, kLineH, UiKit::CaptionSize, UiKit::TextSecondary());
    line_ = TextIn(root_, "Line", kWideX, kUnderY + kLineH, kWideW, kLineH, UiKit::CaptionSize);
    BuildGraph(root_);
    BuildProgress(root_);
    arrow_ = root_->AddChild("BetterArrow");
    arrow_->Stretch();
    // Hidden until Layout makes room for it.
    root_->SetActive(false);
}

void AnalysisView::BuildGraph(Node* area) {
    graph_ = UiKit::Rect(area, "AnalysisView/Graph", kWideX, kGraphY, kWideW, kGraphH, Color::Hex("#3B4150"), 6);
    graph_->image()->raycastTarget = true;
    // A drag along the graph walks through the game; a tap is a column's.
    auto& drag = graph_->AddDragHandler();
    // The drag's first event counts too, so the position follows from where the drag starts.
    drag.onBeginDrag = [this](const eng::PointerEvent& e) { GraphTouch(e.position.x); };
    drag.onDrag = [this](const eng::PointerEvent& e) { GraphTouch(e.position.x); };
    UiKit::Rect(graph_, "Middle", 0, kGraphH / 2, kWideW, 1, UiKit::TextSecondary().WithAlpha(0.5f));
    graphCursor_ = UiKit::Rect(graph_, "Cursor", 0, 0, 3, kGraphH, UiKit::Accent());
}

void AnalysisView::BuildProgress(Node* area) {
    // Takes the place of the lines and the graph, which are hidden while it shows. Its height is
    // 720 + 84 + 84 - 664 = 224, reaching 84 below the full board's end.
    progress_ = UiKit::Box(area, "AnalysisProgress", 0, kUnderY, 720, kBoard + kBoardY + 84 - kUnderY);
    progressText_ = TextIn(progress_, "Text", kWideX, 8, 480, 80, UiKit::CaptionSize);
    progressText_->text()->wrap = true;
    UiKit::Rect(progress_, "Track", kWideX, 96, 480, 14, Color::Hex("#3B4150"), 7);
    progressFill_ = UiKit::Rect(progress_, "Fill", kWideX, 96, 0, 14, UiKit::Accent(), 7);
    using S = UiKit::Style;
    // Cancel and Close share one place; ShowProgress and ShowFailure each show one and hide the
    // other.
    cancel_ = UiKit::Button(nullptr, progress_, kCancel, 528, 8, 168, 88, S::Secondary, "", "",
                            Text("Analysis.Cancel", "Cancel"), [this] { Cancel(); });
    close_ = UiKit::Button(nullptr, progress_, kClose, 528, 8, 168, 88, S::Secondary, "", "",
                           Text("Analysis.Close", "OK"), [this] { Hide(); });
    progress_->SetActive(false);
}

// ---------------------------------------------------------------- the frame

void AnalysisView::Update() {
    const GameReview& review = board_->Review();
    // Another game can take the review's place within one frame (a game
    // opened from My games over a review): its analysis is looked up afresh.
    const bool otherGame =
        review.Active() && (review.StartFen() != reviewedStart_ || review.Moves() != reviewedMoves_);
    // A review's first frame also counts as another game, as nothing was remembered yet or an
    // older game was. There is nothing to clear then, so this runs just when one review directly
    // follows another.
    if (otherGame && reviewWasActive_) {
        if (analyser_) analyser_->Cancel();
        analyser_.reset();
        Hide();
        message_.clear();
        // Lets the lookup further down run for the new game in this same call.
        looked_ = false;
    }
    if (otherGame) {
        reviewedStart_ = review.StartFen();
        reviewedMoves_ = review.Moves();
    }
    if (!review.Active()) {
        // Runs once, on the frame the review ends; without the flag every frame outside a review
        // would clear the log and the layout again.
        if (reviewWasActive_) {
            // The review ended (a new game, home, a retry): the analysis of
            // the game goes with it.
            if (analyser_) analyser_->Cancel();
            analyser_.reset();
            Hide();
            message_.clear();
        }
        reviewWasActive_ = false;
        looked_ = false;
        return;
    }
    reviewWasActive_ = true;
    if (!looked_) {
        // Set before the search, so that a game without a kept analysis is not looked up again
        // each frame.
        looked_ = true;
        analysis::AnalysisStore store(context_->Store());
        if (auto kept = store.Find(review.StartFen(), ReviewMoves())) Show(std::move(*kept));
    }
    if (analyser_) {
        analyser_->Poll(WallSeconds());
        // May drop the analyser and show its result within this call. Show records the ply it
        // draws, so the check below does not draw it twice.
        ShowProgress();
    }
    if (shown_ && review.Ply() != shownPly_) ShowPly(review.Ply());
}

// The moves as text serve as the store's search key, the analyser's input and the comparison in
// ReviewMatches. These have to agree, so they are all made here.
std::vector<std::string> AnalysisView::ReviewMoves() const {
    std::vector<std::string> moves;
    for (const Move& m : board_->Review().Moves()) moves.push_back(m.ToCoordinate());
    return moves;
}

bool AnalysisView::ReviewMatches() const {
    // Compares the whole game, not the ply, so stepping through a review does not count as a
    // change.
    return shown_ && shown_->startFen == board_->Review().StartFen() && shown_->moves == ReviewMoves();
}

bool AnalysisView::CanAnalyse() const {
    const GameReview& review = board_->Review();
    return review.Active() && review.Plies() > 0 && !Running() && !ReviewMatches();
}

bool AnalysisView::Running() const { return analyser_ && analyser_->Running(); }

int AnalysisView::Finished() const { return analyser_ ? analyser_->Finished() : 0; }

int AnalysisView::Total() const { return analyser_ ? analyser_->Total() : 0; }

// ---------------------------------------------------------------- analysing

bool AnalysisView::Analyse() {
    if (!CanAnalyse()) return false;
    const GameReview& review = board_->Review();
    auto transport = Factory() ? Factory()() : analysis::MakePlatformTransport(analysis::DefaultEnginePath());
    GameAnalyser::Options options;
    options.nodes = NodesSetting();
    analyser_ = std::make_unique<GameAnalyser>(std::move(transport), options);
    message_.clear();
    shown_.reset();
    ClearLog();
    // Update would otherwise take this game for a new one on the next frame and cancel the
    // analysis just begun, or look in the store while it runs.
    reviewWasActive_ = looked_ = true;
    reviewedStart_ = review.StartFen();
    reviewedMoves_ = review.Moves();
    eng::Log::Info("analysis: " + std::to_string(review.Plies()) + " moves at " + std::to_string(options.nodes) +
                   " nodes a position");
    analyser_->Begin(review.StartFen(), ReviewMoves(), WallSeconds());
    // Also activates the root, without which the progress box could not be seen.
    Layout(true);
    // These belong to a finished analysis; Show turns them on again.
    for (Node* n : {bar_, summary_, line_, graph_, arrow_}) n->SetActive(false);
    // Shows the box at once instead of a frame later. Should the analyser already have failed,
    // this shows the failure and drops it, and Analyse still returns true.
    ShowProgress();
    return true;
}

void AnalysisView::Cancel() {
    // With no analyser there may be a finished analysis on show, which must stay.
    if (!analyser_) return;
    analyser_->Cancel();
    analyser_.reset();
    Hide();
}

void AnalysisView::ShowProgress() {
    if (!analyser_) return;
    using P = GameAnalyser::Phase;
    // Each ending drops the analyser, which stops the polling in Update and lets CanAnalyse allow
    // another run. What is still needed from it is taken out before the reset.
    switch (analyser_->State()) {
        case P::Done: {
            GameAnalysis a = analyser_->Result();
            analyser_.reset();
            // Kept before it is shown, because the next line moves the analysis away.
            analysis::AnalysisStore(context_->Store()).Keep(a);
            Show(std::move(a));
            return;
        }
        case P::Failed: {
            using F = GameAnalyser::Failure;
            const F why = analyser_->Why();
            analyser_.reset();
            ShowFailure(why == F::NoEngine ? Text("Analysis.NoEngine", "No analysis engine could be started, so the game cannot be analysed.")
                        : why == F::EngineEnded ? Text("Analysis.EngineEnded", "The analysis engine stopped before the end; the game is not analysed.")
                                                : Text("Analysis.BadEngine", "The analysis engine did not answer as it should; the game is not analysed."));
            return;
        }
        case P::Cancelled:
        case P::Idle:
            // Stopped without a result: the board gets its full size back and no sentence is
            // shown.
            analyser_.reset();
            Hide();
            return;
        case P::Starting:
        case P::Analysing: break;
    }
    progress_->SetActive(true);
    cancel_->SetActive(true);
    close_->SetActive(false);
    const int done = analyser_->Finished(), total = analyser_->Total();
    SetText(progressText_, FormatNumbered(Text("Analysis.Progress", "Analysing {0} / {1}"),
                                          {std::to_string(done), std::to_string(total)}));
    // With 20 of 80 done the fill is 480 * 20 / 80 = 120 wide. The max keeps a total of zero from
    // dividing by zero.
    progressFill_->sizeDelta.x = 480.0f * static_cast<float>(done) / static_cast<float>(std::max(1, total));
    progressFill_->SetActive(done > 0);
}

void AnalysisView::ShowFailure(const std::string& sentence) {
    message_ = sentence;
    eng::Log::Warning("analysis: told the player: " + sentence);
    // The board stays small and the sentence stays up until Close calls Hide or the review changes
    // or ends.
    Layout(true);
    for (Node* n : {bar_, summary_, line_, graph_, arrow_}) n->SetActive(false);
    progress_->SetActive(true);
    cancel_->SetActive(false);
    close_->SetActive(true);
    progressFill_->SetActive(false);
    SetText(progressText_, sentence);
}

// ---------------------------------------------------------------- showing

void AnalysisView::Show(GameAnalysis a) {
    // Everything below indexes the reports by move, so there must be one for each. An analysis
    // that comes without them is judged here; if the counts still differ, nothing is shown.
    if (a.reports.size() != a.moves.size()) a.Judge();
    if (a.reports.size() != a.moves.size()) return;
    shown_ = std::move(a);
    message_.clear();
    // Comes before the drawing: the arrow is placed by where the cells are on the canvas, which
    // must already be the small board's.
    Layout(true);
    progress_->SetActive(false);
    for (Node* n : {bar_, summary_, line_, graph_, arrow_}) n->SetActive(true);
    const auto side = [&](const std::string& name, const analysis::SideSummary& s) {
        return FormatNumbered(Text("Analysis.Side", "{0} {1}% \xC2\xB7 {2}?? {3}? {4}?!"),
                              {name, std::to_string(static_cast<int>(std::lround(s.accuracy))),
                               std::to_string(s.blunders), std::to_string(s.mistakes), std::to_string(s.inaccuracies)});
    };
    const LanguageService& lang = context_->Language();
    SetText(summary_, side(lang.GetFromFile("Screens", "Setup.White", "White"), shown_->white) + "    " +
                          side(lang.GetFromFile("Screens", "Setup.Black", "Black"), shown_->black));
    DrawGraph();
    MarkLog();
    shownPly_ = -1;
    ShowPly(board_->Review().Ply());
}

void AnalysisView::Hide() {
    shown_.reset();
    message_.clear();
    shownPly_ = -1;
    // The log's marks sit in the page's own rows, so hiding the root does not take them away. The
    // graph's columns do lie under the root and stay there until DrawGraph replaces them.
    ClearLog();
    progress_->SetActive(false);
    Layout(false);
}

void AnalysisView::Layout(bool room) {
    root_->SetActive(room);
    // The move below is relative to where the board is, so making room twice would push it 104
    // further each time.
    if (room == roomMade_) return;
    roomMade_ = room;
    Node* area = board_->SceneNodes().BoardGroup ? board_->SceneNodes().BoardGroup->parent() : nullptr;
    if (!area) return;
    // Scaled about its pivot, then moved so that its top-left corner is
    // where the room leaves it.
    const Vec2 before = area->WorldPoint({0, 1});
    area->scale = room ? Vec2{kRoomScale, kRoomScale} : Vec2{1, 1};
    const Vec2 after = area->WorldPoint({0, 1});
    const Vec2 shift = room ? Vec2{kRoomBoardX, 0} : Vec2{-kRoomBoardX, 0};
    // Take an area 720 wide and high with its pivot in the middle: at 0.8 its top-left corner
    // moves 72 right and 72 down. Before minus after undoes exactly that, then the shift puts it
    // 104 to the right. Going back, the same sum runs with -104.
    area->anchoredPosition = area->anchoredPosition + (before - after) + shift;
}

void AnalysisView::ShowPly(int ply) {
    if (!shown_) return;
    shownPly_ = ply;
    DrawBar(ply);
    MarkGraph(ply);
    DrawArrow(ply);
    WriteLines(ply);
}

void AnalysisView::DrawBar(int ply) {
    // Position 0 is the start and position n the one after n moves, so the move that led to a ply
    // is report ply - 1.
    const auto& pos = shown_->positions[static_cast<std::size_t>(ply)];
    const bool whiteToMove = shown_->WhiteToMoveAt(ply);
    const double white = analysis::WhiteChances(pos.score, whiteToMove);
    // The bar reads from the board's side: its bottom is the bottom player's.
    const bool flipped = board_->BoardRotated();
    // Chances run from -1 to 1 and become a share from 0 to 1: 0.5 for White gives 0.75, a part
    // 432 high of 576. On a turned board the same score gives 0.25, or 144.
    const float share = static_cast<float>((1 + (flipped ? -white : white)) / 2);
    barWhite_->sizeDelta.y = kRoomBoard * share;
    // On a turned board the bottom part is Black's, so the two colours change places.
    barWhite_->image()->color = flipped ? Color::Hex("#3B4150") : Color::Hex("#ECEEF3");
    bar_->image()->color = flipped ? Color::Hex("#ECEEF3") : Color::Hex("#3B4150");
    // The bar's end tells who leads; the number says by how much ("0.8", "M3").
    std::string score = analysis::ScoreText(pos.score, whiteToMove);
    if (!score.empty() && (score[0] == '+' || score[0] == '-')) score.erase(0, 1);
    SetText(barText_, score);
    // The score sits on the side that leads, in the other colour.
    const bool bottomLeads = share >= 0.5f;
    barText_->PlaceTopLeft(-8, bottomLeads ? kRoomBoard - 40 : 8, kBarW + 16, 32);
    // The number lies on White's part when the bottom leads on an unturned board, or the top leads
    // on a turned one. In the other two cases it lies on the dark part.
    const bool onLight = bottomLeads != flipped;
    barText_->text()->color = onLight ? UiKit::OnAccent() : UiKit::TextPrimary();
}

// ---------------------------------------------------------------- the graph

void AnalysisView::DrawGraph() {
    for (Node* c : graphColumns_) Node::Destroy(c);
    graphColumns_.clear();
    const int count = static_cast<int>(shown_->positions.size());
    // The columns share the whole width, however long the game: 81 positions get about 8.3 units
    // each.
    const float w = kWideW / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const auto& pos = shown_->positions[static_cast<std::size_t>(i)];
        const double white = analysis::WhiteChances(pos.score, shown_->WhiteToMoveAt(i));
        // Always White's share, even on a turned board. Equal chances give 32, the height of the
        // middle line.
        const float h = static_cast<float>((1 + white) / 2) * kGraphH;
        // A column per position: White's share from the bottom; the move
        // that led here, when marked, tops it in its mark's colour.
        Node* col = UiKit::Box(graph_, "AnalysisView/Graph(" + std::to_string(i) + ")", i * w, 0, w + 0.5f, kGraphH);
        // Invisible but still hit, so a tap counts over the column's full height and not just on
        // its white part.
        col->AddImage().color = Color::Clear();
        col->image()->raycastTarget = true;
        col->AddButton().AddListener([this, i] { board_->ReviewShow(i); });
        UiKit::Rect(col, "White", 0, kGraphH - h, w + 0.5f, h, Color::Hex("#ECEEF3"));
        const MoveMark mark = i > 0 ? shown_->reports[static_cast<std::size_t>(i - 1)].judgement.mark : MoveMark::None;
        if (mark != MoveMark::None) {
            // As wide as the column, within 6 to 12, so marks stay visible in long games and
            // modest in short ones.
            const float dot = std::max(6.0f, std::min(12.0f, w));
            // Centred on the top of White's share, then held inside the graph: at a full share of
            // 64 it would start above the edge and is put at 0.
            UiKit::Rect(col, "Mark", (w - dot) / 2, std::clamp(kGraphH - h - dot / 2, 0.0f, kGraphH - dot), dot, dot,
                        MarkColor(mark), dot / 2);
        }
        graphColumns_.push_back(col);
    }
    // The new columns were added after the cursor and the middle line and would cover them, so
    // both go back to the end.
    graphCursor_->SetAsLastSibling();
    if (Node* middle = graph_->Find("Middle")) middle->SetAsLastSibling();
}

void AnalysisView::MarkGraph(int ply) {
    const int count = static_cast<int>(shown_->positions.size());
    const float w = kWideW / static_cast<float>(count);
    // Centres the 3-wide cursor on its column. With 81 positions, ply 40 gives 334.5, so the
    // cursor's middle is at 336, half of the 672 width.
    graphCursor_->PlaceTopLeft(std::clamp(ply * w + w / 2 - 1.5f, 0.0f, kWideW - 3), 0, 3, kGraphH);
}

void AnalysisView::GraphTouch(float canvasX) {
    if (!shown_) return;
    const float left = graph_->WorldPoint({0, 0}).x, right = graph_->WorldPoint({1, 0}).x;
    const int count = static_cast<int>(shown_->positions.size());
    // Stopping short of 1 keeps the far right edge on the last position: with 81 of them, 0.9999 *
    // 81 is 80.99, which is ply 80. A drag beyond either end stays at that end.
    const float t = std::clamp((canvasX - left) / std::max(1.0f, right - left), 0.0f, 0.9999f);
    const int ply = static_cast<int>(t * static_cast<float>(count));
    // Many drag events fall within one column; the board is asked just when the ply differs.
    if (ply != board_->Review().Ply()) board_->ReviewShow(ply);
}

// ---------------------------------------------------------------- the move log

void AnalysisView::MarkLog() {
    ClearLog();
    const auto& entries = page_->Entries();
    // Row i belongs to move i. The log and the analysis may differ in length, so the shorter one
    // sets the end.
    for (std::size_t i = 0; i < entries.size() && i < shown_->reports.size(); ++i) {
        const MoveMark mark = shown_->reports[i].judgement.mark;
        Node* row = entries[i]->mTransform;
        Node* log = row ? row->Find("Log") : nullptr;
        if (mark == MoveMark::None || !log) continue;
        Node* m = row->AddChild("AnalysisMark");
        m->anchorMin = m->anchorMax = {0, 0.5f};
        m->pivot = {1, 0.5f};
        m->sizeDelta = {72, log->sizeDelta.y};
        // The pivot is the mark's right edge, so the 72-wide mark ends where the row's text and
        // picture slot end.
        m->anchoredPosition = {log->anchoredPosition.x + MoveLogCtrl::TextWidth + MoveLogCtrl::PictureSlot, 0};
        auto& t = m->AddText();
        t.text = analysis::MarkText(mark);
        t.fontSize = log->text() ? log->text()->fontSize : 40;
        t.bold = true;
        t.color = MarkColor(mark);
        t.hAlign = eng::HAlign::Right;
        t.wrap = false;
    }
}

void AnalysisView::ClearLog() {
    for (MoveLogCtrl* e : page_->Entries()) {
        Node* row = e ? e->mTransform : nullptr;
        while (Node* m = row ? row->Find("AnalysisMark") : nullptr) {
            // Renamed first so that Find cannot return the same node again, should it stay among
            // the children for a while after Destroy; the loop would then not end.
            m->name = "AnalysisMarkGone";
            Node::Destroy(m);
        }
    }
}

// ---------------------------------------------------------------- the arrow and the lines

void AnalysisView::DrawArrow(int ply) {
    // Walks a copy, as destroying nodes may change the list itself. Switching them off first keeps
    // the old arrow from showing beside the new one.
    for (Node* c : std::vector<Node*>(arrow_->children())) {
        c->SetActive(false);
        Node::Destroy(c);
    }
    // The move that led to the position shown (its row is marked in the
    // log): when it is marked, the engine's move in its place.
    if (ply < 1 || ply > static_cast<int>(shown_->reports.size())) return;
    const analysis::MoveReport& r = shown_->reports[static_cast<std::size_t>(ply - 1)];
    if (r.judgement.mark == MoveMark::None || r.betterFrom.empty()) return;
    Node* from = nullptr;
    Node* to = nullptr;
    // Sixteen numbers to a rank, the numbering CellSquare is compared with: "e4" is 3 * 16 + 4 =
    // 52 and "h8" is 119. The text must have two characters, which is why an empty square is
    // turned away above.
    const auto square = [](const std::string& s) { return (s[1] - '1') * 16 + (s[0] - 'a'); };
    const int fromIndex = square(r.betterFrom), toIndex = square(r.betterTo);
    // Searched by the square each cell shows now, so the arrow also fits a turned board.
    for (int v = 0; v < 64; ++v) {
        if (board_->CellSquare(v) == fromIndex) from = board_->Cell(v);
        if (board_->CellSquare(v) == toIndex) to = board_->Cell(v);
    }
    if (!from || !to) return;
    const Vec2 a = from->WorldPoint({0.5f, 0.5f}), b = to->WorldPoint({0.5f, 0.5f});
    const Vec2 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // The placing below divides by the length.
    if (length < 1) return;
    const float degrees = std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
    const Color colour = Color::Hex("#4CC38A").WithAlpha(0.85f);
    const float head = 44;
    Node* shaft = arrow_->AddChild("Shaft");
    // Starts at the middle of the first square and stops 26.4 short of the second one's, under the
    // head. At a length of 288 the shaft is 261.6 long, with its centre 130.8 along the way.
    PlaceAt(shaft, arrow_, a + d * ((length - head * 0.6f) / length / 2));
    shaft->sizeDelta = {length - head * 0.6f, 16};
    shaft->rotation = degrees;
    shaft->AddImage().color = colour;
    shaft->image()->raycastTarget = false;
    shaft->image()->cornerRadius = 8;
    Node* tip = arrow_->AddChild("Head");
    // The head's centre lies 15.4 before the target's middle, so that its point comes near the
    // middle instead of passing it.
    PlaceAt(tip, arrow_, b - d * (head * 0.35f / length));
    tip->sizeDelta = {head * 1.4f, head * 1.4f};
    tip->rotation = degrees;
    auto& t = tip->AddText();
    // A triangle that points right when not rotated, so the shaft's angle fits it as well.
    t.text = "\xE2\x96\xB6";
    t.fontSize = head * 1.2f;
    t.color = colour;
    t.hAlign = eng::HAlign::Center;
    t.wrap = false;
}

void AnalysisView::WriteLines(int ply) {
    // The move that led to the position shown: what was better, or its
    // score and mark.
    if (ply < 1 || ply > static_cast<int>(shown_->reports.size())) {
        SetText(line_, Text("Analysis.Start", "Step through the game to see each move judged."));
        line_->text()->color = UiKit::TextSecondary();
        return;
    }
    const int move = ply - 1;
    const analysis::MoveReport& r = shown_->reports[static_cast<std::size_t>(move)];
    std::string text = shown_->BetterText(move, Text("Analysis.Better", "Better was {0}: {1} \xE2\x80\x94 {2}"));
    // No better move to tell of, so the line gives the move and its score instead. White's moves
    // are numbered "12. " and Black's "12... ".
    if (text.empty()) {
        const std::string number = std::to_string(shown_->MoveNumber(move)) + (shown_->WhiteToMoveAt(move) ? ". " : "... ");
        const auto& after = shown_->positions[static_cast<std::size_t>(ply)];
        // The score is read from the position after the move, where the other side is to move,
        // hence ply and not move.
        text = number + r.san + ": " + analysis::ScoreText(after.score, shown_->WhiteToMoveAt(ply));
    }
    SetText(line_, text);
    line_->text()->color = r.judgement.mark == MoveMark::None ? UiKit::TextPrimary() : MarkColor(r.judgement.mark);
}

bool AnalyseUntilDone(eng::Engine& engine, std::string& error) {
    const double until = WallSeconds() + 600;
    // The analyser advances in the view's Update, which Step runs, so the loop has to keep
    // stepping. The instance is tested anew each time because a step may take the view away.
    while (AnalysisView::instance && AnalysisView::instance->Running()) {
        if (WallSeconds() > until) {
            error = "the analysis has not ended after 10 minutes";
            return false;
        }
        // A short rest between frames leaves the processor to the engine instead of spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        engine.Step();
    }
    // One frame more shows what it ended with.
    engine.Step();
    // True means that nothing is running any more: it is also returned when the analysis failed,
    // was cancelled or had never begun.
    return true;
}
