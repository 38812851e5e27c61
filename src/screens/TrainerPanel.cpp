/*
 * Runs one puzzle attempt at a time as a small state machine on a board built from reusable nodes.
 * A tap goes through ClickCell, and for a promotion ClickPromotion, to PlayMove. There
 * TrainerAttempt judges the move, Slide shows it, and a coroutine plays the reply or takes a wrong
 * move back. TrainerModel chooses puzzles and records results, with rated_ letting each attempt
 * count once. Most handlers set state_ and status_ first and then call Present, which redraws
 * pieces, marks, texts and buttons from them. Code that replaces or restarts the attempt stops the
 * running tasks first, since those coroutines work on attempt_.
 */
#include "screens/TrainerPanel.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "context/AppContext.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/TextResources.h"
#include "engine/Tween.h"
#include "game/GameScene.h"
#include "localization/LanguageService.h"
#include "panelcore/PanelUIMng.h"
#include "panelcore/UiKit.h"
#include "resources/AudioMng.h"
#include "resources/Res.h"
#include "rules/ChessMng.h"
#include "rules/Helper.h"
#include "storage/GameData.h"
#include "trainer/TrainerAttempt.h"
#include "trainer/TrainerModel.h"

namespace {

// The board is 8 * 84 = 672 wide, so with 24 on the left it ends at x = 696, in line with the
// cards and button rows.
constexpr float kBoardX = 24, kBoardY = 264, kCell = 84, kBoardSize = 8 * kCell;
constexpr float kSlide = 0.3f;      // the slide of a move, as on the game page
constexpr float kReplyPause = 0.35f;  // before the opponent answers
constexpr const char* kPuzzlePath = "ChallengeData/Trainer/puzzles.csv";

using S = UiKit::Style;

// Turns a square name into a board index of 16 per rank: "e4" gives file 4, rank 3, so 3 * 16 + 4
// = 52. Only the first two characters are read, and anything off the board gives -1, which the
// marking in Recolour ignores.
int IndexOf(const std::string& square) {
    if (square.size() < 2) return -1;
    const int file = square[0] - 'a', rank = square[1] - '1';
    if (file < 0 || file > 7 || rank < 0 || rank > 7) return -1;
    return rank * 16 + file;
}

// Nothing is blended here: the colour stays and only its alpha is replaced, so the board picture
// shows through a mark.
eng::Color Mix(eng::Color a, float alpha) { return a.WithAlpha(alpha); }

}  // namespace

TrainerPanel::TrainerPanel(AudioMng* audio) : BasePanel(PanelType::TrainerPanel, "TrainerPanel"), audio_(audio) {}
// Defined here because the header only forward-declares TrainerModel and TrainerAttempt, and the
// unique_ptr members need the complete types to delete them.
TrainerPanel::~TrainerPanel() = default;

// Builds the nodes once, in drawing order. Positions on the board are left at 0, 0 because they
// depend on which side solves; PlaceAll sets them for each puzzle.
void TrainerPanel::Awake() {
    eng::Node* root = node();
    UiKit::Page(root);
    UiKit::Header(this, root, "Trainer.Title", "Puzzle Trainer", "TrainerPanel/Hide", [this] { Hide(); });

    // The player's figures: rating with its deviation, and the streak.
    auto* card = UiKit::Card(root, "Figures", 24, 128, 672, 112);
    UiKit::Caption(this, card, "RatingCaption", 24, 12, 300, 32, "Screens", "Trainer.Rating", "Puzzle rating",
                   UiKit::CaptionSize, false, UiKit::TextSecondary(), eng::HAlign::Left);
    // The figures given here and below are only there until UpdateTexts writes the player's own.
    rating_ = UiKit::Label(card, "Rating", 24, 44, 180, 56, "1500", UiKit::TitleSize - 8, true, UiKit::Accent(),
                           eng::HAlign::Left);
    deviation_ = UiKit::Label(card, "Deviation", 196, 56, 160, 40, "± 350", UiKit::CaptionSize, false,
                              UiKit::TextSecondary(), eng::HAlign::Left);
    UiKit::Caption(this, card, "StreakCaption", 384, 12, 264, 32, "Screens", "Trainer.Streak", "Streak",
                   UiKit::CaptionSize, false, UiKit::TextSecondary(), eng::HAlign::Right);
    streak_ = UiKit::Label(card, "Streak", 384, 44, 264, 56, "0", UiKit::TitleSize - 8, true, UiKit::Positive(),
                           eng::HAlign::Right);

    // The board: picture, square marks, 64 cells that take taps, the
    // coordinates and the 32 pieces above them.
    board_ = UiKit::Box(root, "TrainerBoard", kBoardX, kBoardY, kBoardSize, kBoardSize);
    boardImage_ = UiKit::Box(board_, "BoardImage", 0, 0, kBoardSize, kBoardSize);
    boardImage_->AddImage().raycastTarget = false;
    // sq counts 0 to 63 without gaps and is the place in marks_ and cells_, while the rules use 16
    // indices per rank. For sq 28 this gives (28 / 8) * 16 + 28 % 8 = 52, which is e4.
    for (int sq = 0; sq < 64; ++sq) {
        const int index = (sq / 8) * 16 + sq % 8;
        const std::string name = Helper::GetAlge(index);
        auto* mark = UiKit::Rect(board_, "Mark_" + name, 0, 0, kCell, kCell, eng::Color(0, 0, 0, 0));
        marks_[static_cast<std::size_t>(sq)] = mark;
    }
    // File and rank labels are pushed in turn, so file label i sits at 2 * i and rank label i at 2
    // * i + 1. PlaceAll relies on this order.
    for (int i = 0; i < 8; ++i) {
        coordinates_.push_back(UiKit::Label(board_, "File" + std::to_string(i), 0, 0, 24, 24, "", 18, true,
                                            UiKit::TextPrimary(), eng::HAlign::Center));
        coordinates_.push_back(UiKit::Label(board_, "Rank" + std::to_string(i), 0, 0, 24, 24, "", 18, true,
                                            UiKit::TextPrimary(), eng::HAlign::Center));
    }
    // A fixed pool of 32 nodes, enough for a full chess position. A node belongs to no particular
    // piece: PlaceAll hands them out afresh with sprite, place and name.
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        auto* p = UiKit::Box(board_, "TrainerPiece" + std::to_string(i), 0, 0, kCell, kCell);
        p->AddImage().raycastTarget = false;
        p->image()->preserveAspect = true;
        p->SetActive(false);
        pieces_[i] = p;
    }
    // The cells come after the pieces so that they lie on top and receive the taps. Their image is
    // fully transparent, and the square's name is captured by value for the handler.
    for (int sq = 0; sq < 64; ++sq) {
        const int index = (sq / 8) * 16 + sq % 8;
        const std::string name = Helper::GetAlge(index);
        auto* cell = UiKit::Box(board_, "TrainerPanel/ClickCell(" + name + ")", 0, 0, kCell, kCell);
        cell->AddImage().color = eng::Color(0, 0, 0, 0);
        cell->AddButton().AddListener([this, name] { ClickCell(name); });
        cells_[static_cast<std::size_t>(sq)] = cell;
    }

    status_node_ = UiKit::Label(root, "Status", 24, kBoardY + kBoardSize + 12, 672, 48, "", UiKit::HeadingSize - 4,
                                true, UiKit::TextPrimary());
    info_ = UiKit::Label(root, "PuzzleInfo", 24, kBoardY + kBoardSize + 60, 672, 36, "", UiKit::CaptionSize, false,
                         UiKit::TextSecondary());

    // The attempt's buttons (which show depends on the state) and the row
    // below them: the puzzle of the day, the themes and the history.
    const float row = kBoardY + kBoardSize + 108;
    // Hint and Retry share the same place; UpdateButtons never shows both at once.
    hintBtn_ = UiKit::Button(this, root, "TrainerPanel/ClickHint", 24, row, 328, 96, S::Secondary, "Screens",
                             "Trainer.Hint", "Hint", [this] { ClickHint(); });
    retryBtn_ = UiKit::Button(this, root, "TrainerPanel/ClickRetry", 24, row, 216, 96, S::Secondary, "Screens",
                              "Trainer.Retry", "Retry", [this] { ClickRetry(); });
    solutionBtn_ = UiKit::Button(this, root, "TrainerPanel/ClickSolution", 252, row, 216, 96, S::Secondary,
                                 "Screens", "Trainer.Solution", "Solution", [this] { ClickSolution(); });
    nextBtn_ = UiKit::Button(this, root, "TrainerPanel/ClickNext", 480, row, 216, 96, S::Primary, "Screens",
                             "Trainer.Next", "Next", [this] { ClickNext(); });
    const float low = row + 112;
    dailyBtn_ = UiKit::Button(this, root, "TrainerPanel/ClickDaily", 24, low, 216, 88, S::Secondary, "Screens",
                              "Trainer.Daily", "Daily", [this] { ClickDaily(); });
    themesBtn_ = UiKit::Button(this, root, "TrainerPanel/ClickThemes", 252, low, 216, 88, S::Secondary, "Screens",
                               "Trainer.Themes", "Themes", [this] { ClickThemes(); });
    UiKit::Button(this, root, "TrainerPanel/ClickHistory", 480, low, 216, 88, S::Secondary, "Screens",
                  "Trainer.History", "History", [this] { ClickHistory(); });
    for (eng::Node* b : {dailyBtn_, themesBtn_})
        if (auto* c = UiKit::CaptionOf(b)) c->text()->fontSize = 28;
    // Built last so that the overlays lie above everything else on the page.
    BuildOverlays();
}

// Loads the puzzles on first need, since OpenPuzzle may come before the first Show. If the text
// can't be loaded, the model is still made with an empty set, so later code can use model_ without
// a null check.
void TrainerPanel::EnsureModel() {
    if (model_) return;
    std::vector<std::string> problems;
    std::vector<TrainerPuzzle> set;
    if (std::optional<std::string> text = eng::TextResources::Load(kPuzzlePath)) {
        set = ReadTrainerPuzzles(*text, &problems);
    } else {
        eng::Log::Error(std::string("Load text error in : ") + kPuzzlePath);
    }
    for (const std::string& p : problems) eng::Log::Warning(std::string(kPuzzlePath) + " " + p);
    model_ = std::make_unique<TrainerModel>(std::move(set), TrainerProgress::Read(Context().Store()));
}

// The model must exist before anything is presented, because UpdateTexts reads the player's
// progress from it.
void TrainerPanel::Show(const PanelArg& arg) {
    EnsureModel();
    BasePanel::Show(arg);
    themeOverlay_->SetActive(false);
    historyOverlay_->SetActive(false);
    promotionOverlay_->SetActive(false);
    // Coming back to a puzzle under way keeps it; otherwise the next one.
    if (!attempt_ || state_ == State::Empty) {
        // A negative index means there is nothing to play; the page is then drawn without starting
        // a puzzle.
        const int next = model_->ChooseNext();
        if (next >= 0) StartPuzzle(next, false);
        else Present();
    } else {
        Present();
    }
}

// Works in steps: an open promotion chooser or overlay is closed first and the page stays. Only a
// call with none of them open leaves for the home page.
void TrainerPanel::Hide() {
    if (promotionOverlay_->activeSelf()) {
        promotionOverlay_->SetActive(false);
        // Closing the chooser drops the half-entered move; the pawn has not moved and the solver
        // can choose again.
        pendingPromotion_.clear();
        return;
    }
    if (themeOverlay_->activeSelf() || historyOverlay_->activeSelf()) {
        ClickCloseOverlay();
        return;
    }
    // The tasks go first, so that no coroutine starts another slide or changes the state after the
    // page is closed.
    StopAllTasks();
    for (eng::Node* p : pieces_) eng::Tweens::Complete(p);
    // The stopped coroutine would have led out of these states, so keeping one would leave the
    // page stuck. Empty makes the next Show ask for a puzzle again.
    if (state_ == State::Replying || state_ == State::Showing || state_ == State::Wrong) {
        // Leaving in the middle of a move: the board is set up afresh next time.
        state_ = State::Empty;
    }
    BasePanel::Hide();
    Panels().Show(PanelType::HomePanel, {});
}

// An unknown id leaves the current attempt and its tasks untouched, as the search comes before
// anything is stopped.
bool TrainerPanel::OpenPuzzle(const std::string& id) {
    EnsureModel();
    const int index = model_->IndexOf(id);
    if (index < 0) return false;
    StopAllTasks();
    StartPuzzle(index, false);
    return true;
}

// index must be a valid place in the model's puzzles; the callers check for a negative one. All
// that belongs to the previous attempt is reset here before the new one is drawn.
void TrainerPanel::StartPuzzle(int index, bool daily) {
    index_ = index;
    daily_ = daily;
    const TrainerPuzzle& p = model_->Puzzles()[static_cast<std::size_t>(index)];
    attempt_ = std::make_unique<TrainerAttempt>(p);
    // A daily puzzle already tried today is practice: it moves no rating.
    const TrainerProgress& r = model_->Progress();
    // Starting with rated_ already true is what makes practice work: both RecordFailure and Finish
    // skip the record when it is set.
    practice_ = daily && r.dailyDate == TrainerToday();
    rated_ = practice_;
    if (!rated_) {
        model_->Begin(index);
        (void)model_->Progress().Save(Context().Store());
    }
    // Puts the solver's side at the bottom. It has to be set before Present, because each cell,
    // piece and coordinate is placed by it.
    rotated_ = !p.SolverIsWhite();
    hint_.clear();
    selected_.reset();
    targets_.clear();
    lastMove_.reset();
    ratingChange_.clear();
    state_ = State::Solving;
    status_ = p.SolverIsWhite() ? "Trainer.WhiteToMove" : "Trainer.BlackToMove";
    Present();
}

// The full redraw. PlaceAll ends any running slide, so code that wants a slide to be seen updates
// the texts and buttons separately instead.
void TrainerPanel::Present() {
    PlaceAll();
    Recolour();
    UpdateTexts();
    UpdateButtons();
}

// Gives a square's corner with y growing downwards. For e4, index 52 with file 4 and rank 3,
// White's view gives column 4, row 4, so (336, 336); turned round it is column 3, row 3, so (252,
// 252).
eng::Vec2 TrainerPanel::CellTopLeft(int boardIndex) const {
    const int file = boardIndex & 7, rank = boardIndex >> 4;
    const int col = rotated_ ? 7 - file : file;
    const int row = rotated_ ? rank : 7 - rank;
    return {static_cast<float>(col) * kCell, static_cast<float>(row) * kCell};
}

// Goes from the board index back to the gapless one: 52 gives 3 * 8 + 4 = 28.
eng::Node* TrainerPanel::CellNode(int boardIndex) const {
    return cells_[static_cast<std::size_t>((boardIndex >> 4) * 8 + (boardIndex & 7))];
}

void TrainerPanel::PlacePiece(eng::Node* piece, int boardIndex, char kind, bool white) {
    // A flat piece fills the cell but for 2 on each side. A tall one is 0.76 cells wide and 1.52
    // high and starts 0.56 above the cell, so it ends at 0.96 of the cell's height.
    const bool tall = Data().IsTheme3D();
    const eng::Vec2 at = CellTopLeft(boardIndex);
    piece->image()->sprite = Res::GetSprite("ChessPiece", Res::GetPieceUIPath(Data().Theme, kind, white));
    // The tall pieces stand on the cell's lower edge and reach into the cell behind.
    if (tall) piece->PlaceTopLeft(at.x + kCell * 0.12f, at.y - kCell * 0.56f, kCell * 0.76f, kCell * 1.52f);
    else piece->PlaceTopLeft(at.x + 2, at.y + 2, kCell - 4, kCell - 4);
    piece->SetActive(true);
}

// Sets the whole board from attempt_'s position and so overrides whatever a slide has left behind.
// With no attempt, the board stays empty.
void TrainerPanel::PlaceAll() {
    if (auto sprite = Res::GetSprite("ChessBoard", GameSceneBoardSpriteName(Data().Theme)))
        boardImage_->image()->sprite = sprite;
    else
        boardImage_->image()->color = UiKit::SurfaceRaised();
    for (int sq = 0; sq < 64; ++sq) {
        const int index = (sq / 8) * 16 + sq % 8;
        const eng::Vec2 at = CellTopLeft(index);
        cells_[static_cast<std::size_t>(sq)]->PlaceTopLeft(at.x, at.y, kCell, kCell);
        marks_[static_cast<std::size_t>(sq)]->PlaceTopLeft(at.x, at.y, kCell, kCell);
    }
    for (int i = 0; i < 8; ++i) {
        // Files along the lower edge, ranks along the left one, as the solver sees them.
        eng::Node* file = coordinates_[static_cast<std::size_t>(2 * i)];
        eng::Node* rank = coordinates_[static_cast<std::size_t>(2 * i + 1)];
        // i counts columns from the left and rows from the top of the screen. Turned round, column
        // 0 is the h-file and row 0 is rank 1.
        const int f = rotated_ ? 7 - i : i;
        const int r = rotated_ ? i : 7 - i;
        file->text()->text = std::string(1, static_cast<char>('a' + f));
        file->PlaceTopLeft(static_cast<float>(i) * kCell + kCell - 22, kBoardSize - 24, 20, 22);
        rank->text()->text = std::to_string(r + 1);
        rank->PlaceTopLeft(2, static_cast<float>(i) * kCell + 2, 20, 22);
        // Finds whether the lower edge's square is dark. Seen from White that edge is rank 1,
        // where a1 (f = 0) is dark; turned round it is rank 8, where h8 (f = 7, 7 + 7 = 14) is
        // dark.
        const bool darkFile = ((f + (rotated_ ? 7 : 0)) % 2) == 0;
        file->text()->color = (darkFile ? UiKit::TextPrimary() : UiKit::Background()).WithAlpha(0.75f);
        rank->text()->color = file->text()->color;
    }
    for (eng::Node* p : pieces_) {
        // A slide still running would go on moving a node that is about to stand for another
        // piece.
        eng::Tweens::Kill(p);
        p->SetActive(false);
    }
    if (!attempt_) return;
    std::size_t used = 0;
    // Drawn from the far rank to the near one, so that tall pieces overlap rightly.
    std::vector<int> order;
    // With 16 indices per rank, the bits of 0x88 are set just for indices off the board: 7 (h1)
    // passes, 8 does not, and 119 (h8) is the last to pass.
    for (int index = 0; index < 128; ++index)
        if (!(index & 0x88) && attempt_->Position().Board[static_cast<std::size_t>(index)]) order.push_back(index);
    std::sort(order.begin(), order.end(), [this](int a, int b) { return CellTopLeft(a).y < CellTopLeft(b).y; });
    for (int index : order) {
        if (used == pieces_.size()) break;
        const Piece piece = attempt_->Position().Board[static_cast<std::size_t>(index)];
        eng::Node* n = pieces_[used++];
        // Keeps the pieces above the board picture, the 64 marks and the 16 coordinates, and in
        // the sorted order among themselves.
        n->SetSiblingIndex(static_cast<int>(coordinates_.size() + 64 + 1 + used));
        PlacePiece(n, index, piece.Type, piece.Color);
        // The name records the square the node stands on; PieceOn finds pieces by it, so it must
        // be set whenever a node is handed out.
        n->name = "TrainerPiece_" + Helper::GetAlge(index);
    }
}

// Unused nodes keep the name of their last square, so only active ones count.
eng::Node* TrainerPanel::PieceOn(int boardIndex) const {
    const std::string name = "TrainerPiece_" + Helper::GetAlge(boardIndex);
    for (eng::Node* p : pieces_)
        if (p->activeSelf() && p->name == name) return p;
    return nullptr;
}

// Needs the nodes placed as before the move, even though the attempt's position has already moved
// on. Only the piece on move.from slides: a castling rook or a pawn taken en passant changes when
// PlaceAll runs at the end.
void TrainerPanel::Slide(const Move& move, float seconds) {
    // The pieces stand as before the move; the moving one slides, a taken
    // one goes at once, and the board is set afresh when the slide ends.
    if (eng::Node* taken = PieceOn(move.to)) taken->SetActive(false);
    eng::Node* mover = PieceOn(move.from);
    lastMove_ = std::make_pair(move.from, move.to);
    auto done = [this] {
        PlaceAll();
        Recolour();
    };
    if (!mover || seconds <= 0) {
        done();
        return;
    }
    // Lifts the moving piece above those it passes; PlaceAll restores the order afterwards.
    mover->SetAsLastSibling();
    const eng::Vec2 from = CellTopLeft(move.from), to = CellTopLeft(move.to);
    // Cell corners count y downwards and anchored positions upwards, hence the sign. From White's
    // side e2 to e4 goes from y 504 to 336, a shift of +168. Adding the shift to the piece's own
    // position keeps its offset within the cell.
    const eng::Vec2 shift{to.x - from.x, -(to.y - from.y)};
    eng::Tweens::MoveAnchored(mover, {mover->anchoredPosition.x + shift.x, mover->anchoredPosition.y + shift.y},
                              seconds)
        ->OnComplete(done);
    // A promotion that also captures gets the promotion sound, as that is asked first.
    const bool capture = move.CapturePiece != '\0';
    if (audio_)
        audio_->PlayOneShot(move.promotion ? SoundType::MovePromote
                                                       : capture ? SoundType::MoveCapture : SoundType::Move);
}

// Each square has one mark, so the last colour written wins. The order sets the priority: last
// move, hint, selection, targets, and the wrong move's red over all.
void TrainerPanel::Recolour() {
    const eng::Color clear(0, 0, 0, 0);
    for (eng::Node* m : marks_) m->image()->color = clear;
    auto mark = [this](int index, eng::Color c) {
        if (index >= 0) marks_[static_cast<std::size_t>((index >> 4) * 8 + (index & 7))]->image()->color = c;
    };
    if (lastMove_) {
        mark(lastMove_->first, Mix(UiKit::LastMoveMark(), 0.45f));
        mark(lastMove_->second, Mix(UiKit::LastMoveMark(), 0.55f));
    }
    if (!hint_.empty()) mark(IndexOf(hint_), Mix(UiKit::Accent(), 0.75f));
    if (selected_) mark(IndexOf(*selected_), Mix(UiKit::Accent(), 0.6f));
    for (const std::string& t : targets_) mark(IndexOf(t), Mix(UiKit::Positive(), 0.45f));
    if (state_ == State::Wrong && lastMove_) mark(lastMove_->second, Mix(UiKit::Danger(), 0.6f));
}

// Returns the line as shown, with any rating change added, and an empty string before the page is
// built.
std::string TrainerPanel::StatusText() const { return status_node_ && status_node_->text() ? status_node_->text()->text : ""; }

void TrainerPanel::UpdateTexts() {
    LanguageService& lang = Language();
    const TrainerProgress& r = model_->Progress();
    rating_->text()->text = std::to_string(static_cast<int>(std::lround(r.player.rating)));
    deviation_->text()->text = "± " + std::to_string(static_cast<int>(std::lround(r.player.deviation)));
    streak_->text()->text = std::to_string(r.streak);

    // English texts passed along as the fallback for each key. status_ holds the key and not the
    // text, so the line is looked up again on each call.
    static const std::map<std::string, std::string> fallback = {
        {"Trainer.WhiteToMove", "White to move: find the best move"},
        {"Trainer.BlackToMove", "Black to move: find the best move"},
        {"Trainer.Right", "Right! Keep going"},
        {"Trainer.NotTheMove", "Not the move"},
        {"Trainer.Solved", "Solved!"},
        {"Trainer.SolvedAfterHelp", "Solved, with help"},
        {"Trainer.HintShown", "The piece to move is marked"},
        {"Trainer.SolutionShown", "The solution"},
        {"Trainer.Empty", "No puzzle has this theme"},
    };
    std::string text;
    if (!model_->Puzzles().empty() || status_ == "Trainer.Empty") {
        auto f = fallback.find(status_);
        text = lang.GetFromFile("Screens", status_, f != fallback.end() ? f->second : status_);
    } else {
        text = lang.GetFromFile("Screens", "Trainer.Missing", "The puzzles could not be read.");
    }
    if (!ratingChange_.empty()) text += "  " + ratingChange_;
    status_node_->text()->text = text;
    status_node_->text()->color = state_ == State::Wrong || state_ == State::Failed ? UiKit::Danger()
                                  : state_ == State::Solved                         ? UiKit::Positive()
                                                                                    : UiKit::TextPrimary();
    std::string info;
    if (attempt_) {
        const TrainerPuzzle& p = attempt_->Puzzle();
        // The rating is looked up by index_, which therefore has to belong to the puzzle in
        // attempt_.
        const int shown = static_cast<int>(std::lround(model_->PuzzleRating(index_).rating));
        info = daily_ ? lang.GetFromFile("Screens", "Trainer.DailyInfo", "Puzzle of the day {0} · rated {1}",
                                         {TrainerToday(), std::to_string(shown)})
                      : lang.GetFromFile("Screens", "Trainer.Info", "Puzzle {0} · rated {1}",
                                         {p.id, std::to_string(shown)});
        if (practice_) info += " · " + lang.GetFromFile("Screens", "Trainer.Practice", "practice");
    }
    if (!r.theme.empty())
        info += (info.empty() ? "" : " · ") + lang.GetFromFile("Screens", "Trainer.Theme." + r.theme, r.theme);
    info_->text()->text = info;
    if (auto* c = UiKit::CaptionOf(themesBtn_))
        c->text()->text = r.theme.empty() ? lang.GetFromFile("Screens", "Trainer.Themes", "Themes")
                                          : lang.GetFromFile("Screens", "Trainer.Theme." + r.theme, r.theme);
    // The daily button says when today's puzzle is done.
    UiKit::SetStyle(dailyBtn_, r.dailyDate == TrainerToday() ? S::Ghost : S::Secondary);
    if (auto* c = UiKit::CaptionOf(dailyBtn_)) {
        c->text()->text = lang.GetFromFile("Screens", "Trainer.Daily", "Daily");
        if (r.dailyDate == TrainerToday()) c->text()->text += r.dailySolved ? " ✓" : " ✗";
    }
}

// Shows only what the handlers accept in the present state. In Wrong and Showing none of the four
// attempt buttons is visible, as a coroutine is then moving the pieces.
void TrainerPanel::UpdateButtons() {
    const bool playing = state_ == State::Solving || state_ == State::Replying;
    const bool over = state_ == State::Solved || state_ == State::Failed;
    hintBtn_->SetActive(playing);
    // While playing: Hint, and Solution for one who gives up. Afterwards:
    // Retry, Solution, Next.
    const float row = kBoardY + kBoardSize + 108;
    hintBtn_->PlaceTopLeft(24, row, 328, 96);
    solutionBtn_->SetActive(playing || over);
    // Beside Hint there are two buttons of 328, at 24 and 368; afterwards three of 216, at 24, 252
    // and 480.
    solutionBtn_->PlaceTopLeft(playing ? 368 : 252, row, playing ? 328 : 216, 96);
    retryBtn_->SetActive(over);
    nextBtn_->SetActive(over || state_ == State::Empty);
    UiKit::SetStyle(nextBtn_, over ? S::Primary : S::Secondary);
    // Locks the board outside Solving, so that no move can be entered while a reply or the
    // solution is playing.
    for (eng::Node* c : cells_) c->button()->interactable = state_ == State::Solving;
}

// Enters the failure at the first hint, wrong move or surrender. Later calls in the same attempt
// do nothing, so a hint followed by a wrong move costs rating once.
void TrainerPanel::RecordFailure() {
    if (rated_ || !attempt_) return;
    const TrainerModel::Outcome o = model_->Record(index_, false, TrainerToday(), daily_);
    rated_ = true;
    // to_string writes the minus sign itself; Finish has to add the plus for a gain.
    ratingChange_ = std::to_string(o.ratingAfter - o.ratingBefore);
    (void)model_->Progress().Save(Context().Store());
}

void TrainerPanel::Finish(bool solved) {
    // After a recorded failure or in practice rated_ is already set, so reaching the end then
    // brings no gain.
    if (solved && !rated_) {
        const TrainerModel::Outcome o = model_->Record(index_, true, TrainerToday(), daily_);
        rated_ = true;
        ratingChange_ = "+" + std::to_string(o.ratingAfter - o.ratingBefore);
        (void)model_->Progress().Save(Context().Store());
    }
    // A solution reached by an attempt that counts as failed ends in Failed, though its status
    // line says it was solved with help.
    state_ = solved && !attempt_->Failed() ? State::Solved : State::Failed;
    status_ = solved ? (attempt_->Failed() ? "Trainer.SolvedAfterHelp" : "Trainer.Solved") : "Trainer.SolutionShown";
    if (audio_ && solved && !attempt_->Failed()) audio_->PlayOneShot(SoundType::Win);
    Present();
}

// The first tap selects a piece and lists its targets, the second plays. square must name a real
// square, as its index is used directly on the board.
void TrainerPanel::ClickCell(const std::string& square) {
    if (state_ != State::Solving || !attempt_) return;
    ChessMng& chess = attempt_->Position();
    const int index = IndexOf(square);
    const Piece piece = chess.Board[static_cast<std::size_t>(index)];
    // Targets are tested before anything else, so a tap on an opposing piece that can be taken
    // plays the capture instead of clearing the selection.
    if (selected_ && std::find(targets_.begin(), targets_.end(), square) != targets_.end()) {
        const std::string move = *selected_ + square;
        // Read before selected_ is reset below, as the square is needed to find the piece.
        const Piece mover = chess.Board[static_cast<std::size_t>(IndexOf(*selected_))];
        const int lastRank = mover.Color ? 7 : 0;
        selected_.reset();
        targets_.clear();
        // The move is not complete without the new piece, so it waits in pendingPromotion_ while
        // the chooser, with pictures in the mover's colour, is open.
        if (mover.Type == 'p' && (index >> 4) == lastRank) {
            pendingPromotion_ = move;
            for (const char k : {'q', 'r', 'b', 'n'}) {
                eng::Node* b = promotionOverlay_->FindDeep(std::string("TrainerPanel/ClickPromotion(") + k + ")");
                if (eng::Node* pic = b ? b->Find("Piece") : nullptr)
                    pic->image()->sprite = Res::GetSprite("ChessPiece", Res::GetPieceUIPath(Data().Theme, k, mover.Color));
            }
            promotionOverlay_->SetActive(true);
            Recolour();
            return;
        }
        PlayMove(move);
        return;
    }
    if (piece && piece.Color == chess.Turn) {
        selected_ = square;
        targets_.clear();
        // Several moves can lead to one square, as the four promotions of a pawn do; each target
        // is kept once.
        for (const Move& m : chess.GetMove(true, index)) {
            const std::string t = Helper::GetAlge(m.to);
            if (std::find(targets_.begin(), targets_.end(), t) == targets_.end()) targets_.push_back(t);
        }
    } else {
        selected_.reset();
        targets_.clear();
    }
    Recolour();
}

void TrainerPanel::ClickPromotion(char kind) {
    if (pendingPromotion_.empty()) return;
    promotionOverlay_->SetActive(false);
    // Completes the coordinate move: "e7e8" and 'q' give "e7e8q". With nothing pending, the tap is
    // ignored above.
    const std::string move = pendingPromotion_ + kind;
    pendingPromotion_.clear();
    PlayMove(move);
}

void TrainerPanel::PlayMove(const std::string& coordinate) {
    ChessMng& chess = attempt_->Position();
    // The move is worked out before Play changes the position, because Slide needs its squares and
    // its capture and promotion details afterwards.
    const std::optional<Move> move = chess.MoveFromCoordinate(coordinate);
    if (!move) return;
    const TrainerAttempt::Answer answer = attempt_->Play(coordinate);
    if (answer == TrainerAttempt::Answer::NotLegal) return;
    // The board still shows the position before the move: slide it in.
    Slide(*move, kSlide);
    if (answer == TrainerAttempt::Answer::Wrong) {
        state_ = State::Wrong;
        status_ = "Trainer.NotTheMove";
        // Recorded before Present, so that the new rating and its change appear together with the
        // verdict.
        RecordFailure();
        if (audio_) audio_->PlayOneShot(SoundType::MoveError);
        Present();
        StartTask(AfterWrongMove());
        return;
    }
    hint_.clear();
    if (answer == TrainerAttempt::Answer::Solved) {
        Finish(true);
        return;
    }
    // Replying locks the cells until the opponent has answered. Only texts and buttons are
    // refreshed, since Present would cut short the slide just started.
    state_ = State::Replying;
    status_ = "Trainer.Right";
    UpdateTexts();
    UpdateButtons();
    StartTask(AfterRightMove());
}

// Waits 0.3 + 0.35 = 0.65 seconds, so the solver's slide is over before the reply begins.
eng::Task TrainerPanel::AfterRightMove() {
    co_await eng::WaitForSeconds(kSlide + kReplyPause);
    if (!attempt_ || !attempt_->ReplyPending()) co_return;
    // Must come before PlayNext: Slide looks for the moving piece on the board as it was before
    // the reply.
    PlaceAll();
    if (const std::optional<Move> reply = attempt_->PlayNext()) Slide(*reply, kSlide);
    co_await eng::WaitForSeconds(kSlide);
    state_ = State::Solving;
    status_ = attempt_->Puzzle().SolverIsWhite() ? "Trainer.WhiteToMove" : "Trainer.BlackToMove";
    Present();
}

// status_ is left alone, so the verdict stays on show when the state turns to Failed and Retry,
// Solution and Next appear.
eng::Task TrainerPanel::AfterWrongMove() {
    // The wrong move stays a moment, then goes back; the attempt has failed.
    co_await eng::WaitForSeconds(kSlide + 0.7f);
    if (!attempt_) co_return;
    attempt_->TakeBackWrong();
    lastMove_.reset();
    state_ = State::Failed;
    Present();
}

void TrainerPanel::ClickHint() {
    if (state_ != State::Solving || !attempt_) return;
    // An empty hint costs nothing: the failure is recorded only once there is a square to mark.
    hint_ = attempt_->Hint();
    if (hint_.empty()) return;
    RecordFailure();
    status_ = "Trainer.HintShown";
    Present();
}

// rated_ is deliberately not reset, so a second try at the same puzzle is not entered in the
// record again.
void TrainerPanel::ClickRetry() {
    if (!attempt_ || (state_ != State::Failed && state_ != State::Solved)) return;
    StopAllTasks();
    attempt_->Restart();
    hint_.clear();
    lastMove_.reset();
    ratingChange_.clear();
    state_ = State::Solving;
    status_ = attempt_->Puzzle().SolverIsWhite() ? "Trainer.WhiteToMove" : "Trainer.BlackToMove";
    Present();
}

void TrainerPanel::ClickSolution() {
    if (!attempt_ || state_ == State::Showing || state_ == State::Wrong || state_ == State::Empty) return;
    // A reply still waiting is cancelled here; PlaySolution then goes on from the current
    // position.
    StopAllTasks();
    RecordFailure();  // giving up before the end fails the attempt
    // A finished puzzle is shown from its start. An unfinished one continues from where the solver
    // got to, once a wrong move is taken back.
    if (attempt_->Finished()) attempt_->Restart();
    attempt_->TakeBackWrong();
    hint_.clear();
    selected_.reset();
    targets_.clear();
    state_ = State::Showing;
    status_ = "Trainer.SolutionShown";
    Present();
    StartTask(PlaySolution());
}

// Plays the remaining moves of both sides, one every 0.3 + 0.6 = 0.9 seconds, each from a freshly
// placed board as Slide requires.
eng::Task TrainerPanel::PlaySolution() {
    co_await eng::WaitForSeconds(0.4f);
    while (attempt_ && !attempt_->Finished()) {
        PlaceAll();
        if (const std::optional<Move> m = attempt_->PlayNext()) Slide(*m, kSlide);
        co_await eng::WaitForSeconds(kSlide + 0.6f);
    }
    // Ends in Failed even for a puzzle solved earlier; this changes the display and buttons but
    // not the record.
    state_ = State::Failed;
    Present();
}

void TrainerPanel::ClickNext() {
    if (state_ != State::Solved && state_ != State::Failed && state_ != State::Empty) return;
    StopAllTasks();
    const int next = model_->ChooseNext();
    if (next < 0) {
        // Without an attempt PlaceAll hides all the pieces, so the old position does not stay
        // under the message.
        attempt_.reset();
        state_ = State::Empty;
        status_ = "Trainer.Empty";
        Present();
        return;
    }
    StartPuzzle(next, false);
}

void TrainerPanel::ClickDaily() {
    // Refused while a coroutine is playing moves; the daily puzzle can be opened again once it has
    // ended.
    if (state_ == State::Replying || state_ == State::Showing || state_ == State::Wrong) return;
    const int index = model_->DailyIndex(TrainerToday());
    if (index < 0) return;
    // Leaving a rated puzzle under way for the daily one leaves it for later.
    StopAllTasks();
    StartPuzzle(index, true);
}

