// The trainer's overlays: the theme filter, the last attempts with the
// rating graph, the promotion chooser; and the state's name for scripts.
#include <algorithm>

#include "context/AppContext.h"
#include "engine/Node.h"
#include "localization/LanguageService.h"
#include "panelcore/UiKit.h"
#include "resources/Res.h"
#include "screens/TrainerPanel.h"
#include "trainer/TrainerAttempt.h"
#include "trainer/TrainerModel.h"

namespace {
using S = UiKit::Style;
}  // namespace

// Builds the three overlays under the panel's root and leaves each one inactive; the click
// handlers later only refill and toggle them. ClickThemes and FillHistory look nodes up by the
// names given here ("ThemeCard", "Count", "Low", "High", "Result", "Mark", "Text"), so a rename
// has to be made in both places. The row, dot and point vectors are appended to without being
// cleared, so this should run once per panel.
void TrainerPanel::BuildOverlays() {
    eng::Node* root = node();
    // Theme filter: every theme with its count, and "All".
    themeOverlay_ = root->AddChild("ThemeOverlay");
    themeOverlay_->Stretch();
    UiKit::Dim(themeOverlay_);
    auto* card = UiKit::Card(themeOverlay_, "ThemeCard", 48, 176, 624, 928);
    UiKit::Caption(this, card, "Title", 24, 16, 576, 56, "Screens", "Trainer.ThemesTitle", "Choose a theme",
                   UiKit::HeadingSize, true);
    // "all" is the button's word for no filter. The model uses an empty theme for that, and
    // ClickTheme and ClickThemes translate between the two.
    std::vector<std::string> themes = {"all"};
    for (const std::string& t : TrainerThemes()) themes.push_back(t);
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const std::string t = themes[i];
        // Two columns, filled row by row: entry 3 is in column 1, row 1, at x 320, y 192. Seven
        // rows end at y 800, just above the Close button at 808, so 14 entries fit, "All"
        // included.
        const float x = 24 + static_cast<float>(i % 2) * 296, y = 88 + static_cast<float>(i / 2) * 104;
        // The node's name carries the theme, and ClickThemes cuts it out again. The handler
        // captures its own copy of t, because the themes list is gone once this method returns.
        auto* b = UiKit::Button(this, card, "TrainerPanel/ClickTheme(" + t + ")", x, y, 280, 88, S::Secondary,
                                "Screens", "Trainer.Theme." + t, t, [this, t] { ClickTheme(t); });
        if (auto* c = UiKit::CaptionOf(b)) {
            c->text()->fontSize = 26;
            c->Stretch(12, 30, 12, 6);
        }
        // Left blank here, since the counts are written each time ClickThemes opens the overlay.
        UiKit::Label(b, "Count", 0, 54, 280, 26, "", 20, false, UiKit::TextSecondary());
    }
    UiKit::Button(this, card, "TrainerPanel/ClickCloseOverlay", 24, 808, 576, 96, S::Primary, "Screens",
                  "Common.Close", "Close", [this] { ClickCloseOverlay(); });
    themeOverlay_->SetActive(false);

    // History: the last twenty attempts and the rating graph.
    historyOverlay_ = root->AddChild("HistoryOverlay");
    historyOverlay_->Stretch();
    UiKit::Dim(historyOverlay_);
    auto* h = UiKit::Card(historyOverlay_, "HistoryCard", 24, 96, 672, 1088);
    UiKit::Caption(this, h, "Title", 24, 16, 624, 56, "Screens", "Trainer.HistoryTitle", "Your last attempts",
                   UiKit::HeadingSize, true);
    graph_ = UiKit::Rect(h, "Graph", 24, 80, 624, 280, UiKit::SurfaceRaised(), 12);
    UiKit::Label(graph_, "Low", 0, 0, 72, 28, "", 20, false, UiKit::TextSecondary(), eng::HAlign::Right);
    UiKit::Label(graph_, "High", 0, 0, 72, 28, "", 20, false, UiKit::TextSecondary(), eng::HAlign::Right);
    // A fixed pool of dots that FillHistory spreads along the whole line, however many ratings
    // there are. No nodes are created when the history is opened.
    for (int i = 0; i < 132; ++i)
        graphDots_.push_back(UiKit::Rect(graph_, "Line" + std::to_string(i), 0, 0, 4, 4, UiKit::Accent(), 2));
    for (std::size_t i = 0; i < TrainerProgress::GraphSize; ++i)
        graphPoints_.push_back(UiKit::Rect(graph_, "Point" + std::to_string(i), 0, 0, 10, 10, UiKit::Accent(), 5));
    for (int i = 0; i < 20; ++i) {
        // Two columns of ten: row 3 is at x 344, y 436. The last pair ends at y 932, clear of the
        // Close button at 976.
        const float x = 24 + static_cast<float>(i % 2) * 320, y = 380 + static_cast<float>(i / 2) * 56;
        auto* rowNode = UiKit::Rect(h, "Attempt" + std::to_string(i), x, y, 304, 48, UiKit::SurfaceRaised(), 10);
        UiKit::Rect(rowNode, "Result", 8, 8, 32, 32, UiKit::Positive(), 16);
        UiKit::Label(rowNode, "Mark", 8, 8, 32, 32, "", 22, true, UiKit::OnAccent());
        UiKit::Label(rowNode, "Text", 48, 0, 252, 48, "", 22, false, UiKit::TextPrimary(), eng::HAlign::Left)
            ->text()
            ->wrap = false;
        historyRows_.push_back(rowNode);
    }
    UiKit::Button(this, h, "TrainerPanel/ClickCloseOverlay", 24, 976, 624, 96, S::Primary, "Screens", "Common.Close",
                  "Close", [this] { ClickCloseOverlay(); });
    historyOverlay_->SetActive(false);

    // The promotion chooser over the board.
    promotionOverlay_ = root->AddChild("PromotionOverlay");
    promotionOverlay_->Stretch();
    UiKit::Dim(promotionOverlay_);
    auto* pc = UiKit::Card(promotionOverlay_, "PromotionCard", 96, 480, 528, 208);
    const char kinds[] = {'q', 'r', 'b', 'n'};
    for (int i = 0; i < 4; ++i) {
        // A copy made in each pass, so every handler keeps its own piece letter after the loop and
        // the array are gone.
        const char k = kinds[i];
        auto* b = UiKit::Button(this, pc, std::string("TrainerPanel/ClickPromotion(") + k + ")",
                                24 + static_cast<float>(i) * 124, 40, 112, 128, S::Secondary, "", "", "",
                                [this, k] { ClickPromotion(k); });
        auto* pic = UiKit::Box(b, "Piece", 8, 8, 96, 112);
        // The picture lies over the button, so it must not catch the tap meant for the button
        // beneath it.
        pic->AddImage().raycastTarget = false;
        pic->image()->preserveAspect = true;
    }
    promotionOverlay_->SetActive(false);
}

// Brings the theme buttons up to date before showing them: the count on each, and a style that
// marks the current filter.
void TrainerPanel::ClickThemes() {
    auto* card = themeOverlay_->Find("ThemeCard");
    for (eng::Node* b : card->children()) {
        const std::string& n = b->name;
        const std::string prefix = "TrainerPanel/ClickTheme(";
        // The card also holds the title and the Close button; only names that begin with the
        // prefix are theme buttons.
        if (n.rfind(prefix, 0) != 0) continue;
        // Takes what lies between the prefix and the closing bracket:
        // "TrainerPanel/ClickTheme(fork)" has 29 characters and the prefix 24, so 29 - 24 - 1 = 4
        // gives "fork".
        const std::string t = n.substr(prefix.size(), n.size() - prefix.size() - 1);
        const std::string theme = t == "all" ? "" : t;
        const int count = model_->CountWithTheme(theme);
        // The current theme is tested first, so it stays primary even when its count is 0. The
        // ghost style only changes the look; the button still answers a tap.
        UiKit::SetStyle(b, theme == model_->Progress().theme ? S::Primary : count == 0 ? S::Ghost : S::Secondary);
        b->Find("Count")->text()->text = std::to_string(count);
        b->Find("Count")->text()->color =
            theme == model_->Progress().theme ? UiKit::OnAccent() : UiKit::TextSecondary();
    }
    themeOverlay_->SetActive(true);
}

// Sets and saves the filter, then decides whether the puzzle on the board may stay. With no
// attempt at all, nothing fits and a puzzle is looked for.
void TrainerPanel::ClickTheme(const std::string& theme) {
    model_->SetTheme(theme == "all" ? "" : theme);
    themeOverlay_->SetActive(false);
    (void)model_->Progress().Save(Context().Store());
    // A puzzle not of the theme gives way to one that is, unless it is under way.
    const bool fits = attempt_ && (model_->Progress().theme.empty() || attempt_->Puzzle().HasTheme(model_->Progress().theme));
    // Solving is among the states that give way. In Replying, Wrong and Showing the puzzle stays
    // even if it does not match, and the panel is only redrawn.
    if (!fits && (state_ == State::Solving || state_ == State::Solved || state_ == State::Failed || state_ == State::Empty)) {
        // Stopped before the attempt is replaced, so that no task begun for the old puzzle goes on
        // against the new one.
        StopAllTasks();
        if (!rated_ && attempt_) model_->Progress().current.clear();
        // A negative index means there is no puzzle to offer; the attempt is then dropped and the
        // panel shows its empty state.
        const int next = model_->ChooseNext();
        if (next >= 0) {
            StartPuzzle(next, false);
        } else {
            attempt_.reset();
            state_ = State::Empty;
            status_ = "Trainer.Empty";
            Present();
        }
        return;
    }
    Present();
}

void TrainerPanel::ClickHistory() {
    // Filled at each opening, so attempts made since the last one appear.
    FillHistory();
    historyOverlay_->SetActive(true);
}

// Serves the Close button of both the theme and the history overlay, so it hides both without
// asking which is open. The promotion chooser is not touched.
void TrainerPanel::ClickCloseOverlay() {
    themeOverlay_->SetActive(false);
    historyOverlay_->SetActive(false);
}

void TrainerPanel::FillHistory() {
    const TrainerProgress& r = model_->Progress();
    LanguageService& lang = Language();
    // Newest first.
    for (std::size_t i = 0; i < historyRows_.size(); ++i) {
        eng::Node* row = historyRows_[i];
        const bool has = i < r.history.size();
        row->SetActive(has);
        if (!has) continue;
        // The history is stored oldest first and read from its end: with 3 attempts, rows 0, 1 and
        // 2 show entries 2, 1 and 0, and the other rows are hidden.
        const TrainerAttemptRecord& a = r.history[r.history.size() - 1 - i];
        row->Find("Result")->image()->color = a.solved ? UiKit::Positive() : UiKit::Danger();
        row->Find("Mark")->text()->text = a.solved ? "✓" : "✗";
        row->Find("Text")->text()->text =
            lang.GetFromFile("Screens", "Trainer.AttemptRow", "{0} · {1} → {2}",
                             {a.id, std::to_string(a.puzzleRating), std::to_string(a.ratingAfter)});
    }
    // The graph: the rating after each attempt kept, as a line of small dots
    // scaled to the range shown, with a larger dot at each attempt and the
    // lowest and highest ratings as labels.
    const std::vector<int>& g = r.graph;
    auto* lowLabel = graph_->Find("Low");
    auto* highLabel = graph_->Find("High");
    // The plot area inside the 624 by 280 box: 528 wide and 232 high, from x 80 and y 24. The 80
    // on the left leaves room for the labels, which span x 4 to 76.
    const float w = graph_->sizeDelta.x - 96, h = graph_->sizeDelta.y - 48, x0 = 80, y0 = 24;
    int low = 0, high = 0;
    if (!g.empty()) {
        low = *std::min_element(g.begin(), g.end());
        high = *std::max_element(g.begin(), g.end());
    }
    // At least 40 points are spanned, which avoids a division by zero when all ratings are equal
    // and keeps a tiny change from filling the full height.
    const float span = static_cast<float>(std::max(high - low, 40));
    const float mid = (static_cast<float>(high) + static_cast<float>(low)) / 2;
    // The y axis runs downwards, so a higher rating gets a smaller y. For ratings from 1490 to
    // 1510 the middle is 1500 and the span 40: the low one is at 140 + 10 / 40 * 232 = 198, the
    // high one at 82.
    auto yOf = [&](float rating) { return y0 + h / 2 - (rating - mid) / span * h; };
    lowLabel->text()->text = g.empty() ? "" : std::to_string(low);
    highLabel->text()->text = g.empty() ? "" : std::to_string(high);
    lowLabel->PlaceTopLeft(4, yOf(static_cast<float>(low)) - 14, 72, 28);
    highLabel->PlaceTopLeft(4, yOf(static_cast<float>(high)) - 14, 72, 28);
    const std::size_t n = g.size();
    for (std::size_t i = 0; i < graphDots_.size(); ++i) {
        eng::Node* dot = graphDots_[i];
        // One rating makes no line. The test also protects the n - 1 divisor and the unsigned n -
        // 2 below.
        if (n < 2) {
            dot->SetActive(false);
            continue;
        }
        // The dot's place measured in attempts, from 0 at the first dot to n - 1 at the last; the
        // whole part picks the segment and the rest the share along it.
        const float t = static_cast<float>(i) / static_cast<float>(graphDots_.size() - 1) * static_cast<float>(n - 1);
        // Capped so that g[a + 1] exists: with 5 ratings the last dot has t = 4, a becomes 3 and f
        // 1, which gives exactly g[4].
        const std::size_t a = std::min(static_cast<std::size_t>(t), n - 2);
        const float f = t - static_cast<float>(a);
        const float rating = static_cast<float>(g[a]) * (1 - f) + static_cast<float>(g[a + 1]) * f;
        dot->PlaceTopLeft(x0 + w * t / static_cast<float>(n - 1) - 2, yOf(rating) - 2, 4, 4);
        dot->SetActive(true);
    }
    for (std::size_t i = 0; i < graphPoints_.size(); ++i) {
        eng::Node* dot = graphPoints_[i];
        dot->SetActive(n >= 2 && i < n);
        // Hidden points stop here, before g[i] is read past the end or n - 1 is used as a divisor.
        if (!dot->activeSelf()) continue;
        const float x = x0 + w * static_cast<float>(i) / static_cast<float>(n - 1);
        dot->PlaceTopLeft(x - 5, yOf(static_cast<float>(g[i])) - 5, 10, 10);
    }
}

// These names are read by scripts, so changing one changes what scripts see. There is no default
// case: a new state needs its own line, or it comes out as an empty string.
std::string TrainerPanel::StateName() const {
    switch (state_) {
        case State::Empty: return "Empty";
        case State::Solving: return "Solving";
        case State::Replying: return "Replying";
        case State::Wrong: return "Wrong";
        case State::Solved: return "Solved";
        case State::Failed: return "Failed";
        case State::Showing: return "Showing";
    }
    return "";
}
