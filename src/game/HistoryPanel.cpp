/*
 * Builds a card with three text columns in Awake, refills them in Show, and turns the same game
 * into PGN or the position into FEN when a copy button is pressed. The list and the PGN both start
 * from CurrentGame, which picks where the moves come from: a review, the copy made before a
 * computer search, or the rules engine. The result in the PGN combines the board's end state with
 * the side to move in the final position. A copy is confirmed by a pill that a timed task hides
 * again, and a counter keeps an older task from hiding a newer message.
 */
#include "game/HistoryPanel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

#include "ai/ChessAIMng.h"
#include "context/AppContext.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "game/BoardUIMng.h"
#include "localization/LanguageService.h"
#include "notation/MoveHistoryText.h"
#include "panelcore/UiKit.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"

namespace {

constexpr float kListH = HistoryPanel::ListHeight;
// Has to match the height a line really takes in the columns, so it changes together with the
// fontSize and lineSpacing set in Awake. Show scrolls by whole multiples of it, and a wrong value
// would leave the first visible line cut.
constexpr float kLineH = UiKit::BodySize * 1.25f * 1.25f;
constexpr float kToastTime = 1.6f;

}  // namespace

HistoryPanel::HistoryPanel(const BoardUIMng& board)
    : BasePanel(PanelType::HistoryPanel, "HistoryPanel"), board_(board) {}

std::string HistoryPanel::GameText(const std::string& key, const std::string& fallback) const {
    return Language().GetFromFile("Game", key, fallback);
}

void HistoryPanel::Awake() {
    eng::Node* root = node();
    UiKit::Dim(root);
    eng::Node* card = UiKit::Card(root, "Card", 40, 140, 640, 1000);
    UiKit::Caption(this, card, "Title", 0, 24, 640, 56, "Game", "Game.HistoryTitle", "Move history",
                   UiKit::HeadingSize, true);
    eng::Node* view = UiKit::Box(card, "List", 32, 96, 576, kListH);
    view->AddImage().color = eng::Color::Clear();
    auto& scroll = view->AddScrollContent();
    content_ = view->AddChild("Content");
    // Anchored and pivoted at its top edge, so growing sizeDelta.y extends the content downwards
    // and a positive anchoredPosition.y scrolls towards the end.
    content_->anchorMin = {0, 1};
    content_->anchorMax = {1, 1};
    content_->pivot = {0.5f, 1};
    content_->sizeDelta = {0, kListH};
    scroll.content = content_;
    // Three columns: move numbers, white's moves, black's moves.
    const float xs[3] = {0, 130, 350};
    const float ws[3] = {116, 210, 210};
    for (int c = 0; c < 3; ++c) {
        eng::Node* column = content_->AddChild(c == 0 ? "Numbers" : (c == 1 ? "White" : "Black"));
        // Each column stretches over the content's full height, so Show only has to set the height
        // of content_.
        column->anchorMin = {0, 0};
        column->anchorMax = {0, 1};
        column->pivot = {0, 1};
        column->anchoredPosition = {xs[c], 0};
        column->sizeDelta = {ws[c], 0};
        auto& text = column->AddText();
        text.fontSize = UiKit::BodySize;
        text.hAlign = c == 0 ? eng::HAlign::Right : eng::HAlign::Left;
        text.vAlign = eng::VAlign::Top;
        text.lineSpacing = 1.25f;
        // A wrapped move would push the rest of its column one line down, and the three columns
        // would no longer line up.
        text.wrap = false;
        text.color = c == 0 ? UiKit::TextSecondary() : UiKit::TextPrimary();
        columns_[c] = column;
    }
    ListText = columns_[1];
    // The list's top edge fades into the card, so that a line scrolled half
    // out of the list is never cut through its letters.
    constexpr int kFadeBands = 3;
    constexpr float kFadeH = 15;
    for (int i = 0; i < kFadeBands; ++i) {
        // Opacity is taken at the middle of each band: about 0.83, 0.5 and 0.17 from the top down,
        // each band 5 high.
        const float alpha = 1.0f - (static_cast<float>(i) + 0.5f) / kFadeBands;
        auto* band = UiKit::Rect(card, "ListFade", 32, 96 + i * kFadeH / kFadeBands, 576, kFadeH / kFadeBands,
                                 UiKit::Surface().WithAlpha(alpha));
        // The bands lie over the list and must not take the touches meant for scrolling it.
        band->image()->raycastTarget = false;
    }
    UiKit::Button(this, card, "HistoryPanel/ClickCopyPgn", 48, 792, 264, 80, UiKit::Style::Secondary, "Game",
                  "Game.CopyPgn", "Copy PGN", [this] { ClickCopyPgn(); });
    UiKit::Button(this, card, "HistoryPanel/ClickCopyFen", 328, 792, 264, 80, UiKit::Style::Secondary, "Game",
                  "Game.CopyFen", "Copy FEN", [this] { ClickCopyFen(); });
    UiKit::Button(this, card, "HistoryPanel/ClickClose", 48, 892, 544, 88, UiKit::Style::Primary, "Game",
                  "Game.Close", "Close", [this] { ClickClose(); });
    // The confirmation: a pill over the bottom of the list.
    toast_ = UiKit::Rect(card, "Confirmation", 80, 700, 480, 64, UiKit::SurfaceRaised(), 32);
    // The label has to stay the pill's first child: Confirm and Confirmation reach it with
    // GetChild(0).
    UiKit::Label(toast_, "Text", 0, 0, 480, 64, "", UiKit::CaptionSize, true, UiKit::TextPrimary());
    toast_->SetActive(false);
    root->SetActive(false);
}

// The order of the checks matters: a review comes first, since the engine need not hold the whole
// game then, and the search flag is tested before the engine is touched.
GameReplay HistoryPanel::CurrentGame() const {
    // A game under review is the whole game, whichever move the board shows.
    if (const GameReview& review = board_.Review(); review.Active())
        return GameReplay(review.StartFen(), review.Moves());
    ChessAIMng& ai = Context().AI();
    if (ai.thinking.load(std::memory_order_acquire)) {
        // The backup is copied back to front, because FromHistory takes the moves in the opposite
        // order to the one HistoryBackup keeps. FenBackup is the position after those moves, the
        // same one CurrentFen answers during a search.
        std::vector<HistoryMove> history(ai.HistoryBackup.rbegin(), ai.HistoryBackup.rend());
        return GameReplay::FromHistory(ai.FenBackup, history);
    }
    return GameReplay::FromEngine(Context().Chess());
}

std::string HistoryPanel::CurrentFen() const {
    ChessAIMng& ai = Context().AI();
    if (ai.thinking.load(std::memory_order_acquire)) return ai.FenBackup;
    return Context().Chess().GenerateFEN();
}

// Takes the replay its caller already made, so the final turn judged here belongs to the same
// moves that are written to the PGN. FinalTurn is true when white is to move.
PgnWriter::Result HistoryPanel::CurrentResult(const GameReplay& game) const {
    const std::optional<GameEndInfo> end = board_.EndInfo();
    if (!end) return PgnWriter::Result::Unfinished;
    switch (*end) {
        case GameEndInfo::Win:
            // The side to move in the final position is the one mated.
            return game.FinalTurn() ? PgnWriter::Result::BlackWins : PgnWriter::Result::WhiteWins;
        // Here the clock decides, not the turn: Timer1 at zero or below means white lost on time.
        case GameEndInfo::TimeOut:
            return Data().Timer1 <= 0 ? PgnWriter::Result::BlackWins : PgnWriter::Result::WhiteWins;
        case GameEndInfo::Draw:
        case GameEndInfo::Stalemate:
        case GameEndInfo::InsufficientMaterial:
        case GameEndInfo::ThreefoldRepeat:
        case GameEndInfo::FiftyRoundDraw:
            return PgnWriter::Result::Draw;
        // ResigningSide gets the final turn because in a two-player game the side to move is the
        // one that resigns. True means white gave up, so black wins.
        case GameEndInfo::Resign:
            return Data().ResigningSide(game.FinalTurn()) ? PgnWriter::Result::BlackWins
                                                          : PgnWriter::Result::WhiteWins;
        case GameEndInfo::Fail:
            break;
    }
    return PgnWriter::Result::Unfinished;
}

std::string HistoryPanel::GamePgn() const {
    GameReplay game = CurrentGame();
    PgnWriter::Tags tags;
    tags.Date = PgnWriter::Date(std::chrono::system_clock::now());
    const auto& nodes = board_.SceneNodes();
    // A missing label node or an empty text becomes "?", the PGN mark for an unknown value.
    auto label = [](const eng::Node* n) {
        std::string t = n && n->text() ? n->text()->text : std::string();
        return t.empty() ? std::string("?") : t;
    };
    tags.White = label(nodes.Player1);
    tags.Black = label(nodes.Player2);
    return PgnWriter::Write(game, tags, CurrentResult(game));
}

// Rebuilds the text from the current game on each opening, so moves played while the panel was
// closed appear. Only the first three words of a line are used.
void HistoryPanel::Show(const PanelArg& arg) {
    GameReplay game = CurrentGame();
    lines_ = MoveHistoryText::Lines(game);
    // "12. Nf3 Nc6" or "12... Nc6": number, white's move, black's move.
    std::string cols[3];
    for (size_t i = 0; i < lines_.size(); ++i) {
        std::istringstream words(lines_[i]);
        std::string number, first, second;
        words >> number >> first >> second;
        // A number ending in three dots marks a line that starts with black's move. "12... Nc6"
        // reads as "12..." and "Nc6"; dropping two dots leaves "12.", white's column gets the
        // ellipsis and black's gets Nc6.
        bool blackOnly = number.size() >= 3 && number.compare(number.size() - 3, 3, "...") == 0;
        // The break goes into all three columns even when a cell is empty, as when white has moved
        // last, so row i stays level across them.
        if (i > 0) {
            for (auto& c : cols) c += '\n';
        }
        cols[0] += blackOnly ? number.substr(0, number.size() - 2) : number;
        cols[1] += blackOnly ? std::string("…") : first;
        cols[2] += blackOnly ? first : second;
    }
    size_t lineCount = lines_.size();
    // With no moves the notice stands in white's column and counts as one line for the height
    // below.
    if (lineCount == 0) {
        cols[1] = GameText("Game.NoMoves", "No moves yet");
        lineCount = 1;
    }
    for (int c = 0; c < 3; ++c) {
        if (columns_[c] && columns_[c]->text()) columns_[c]->text()->text = cols[c];
    }
    if (content_) {
        // Scrolled to the end, with the list's top on a line's top: the last
        // line shows near the bottom and the first one shown is whole.
        float height = std::max(kListH, static_cast<float>(lineCount) * kLineH + 24.0f);
        // Rounds the scroll up to whole lines. If kLineH were 40, 30 lines would need 1224, which
        // is 13.6 lines more than the 680 shown; the offset becomes 14 lines or 560 and the height
        // 1240. A list that fits keeps height 680 and offset 0.
        const float offset = std::ceil((height - kListH) / kLineH) * kLineH;
        height = offset + kListH;
        content_->sizeDelta.y = height;
        content_->anchoredPosition = {0, offset};
    }
    // A confirmation left from the last opening must not greet the player again.
    if (toast_) toast_->SetActive(false);
    BasePanel::Show(arg);
}

void HistoryPanel::ClickClose() { BasePanel::Hide(); }

void HistoryPanel::ClickCopyPgn() {
    eng::Device::SetClipboard(GamePgn());
    eng::Log::Info("history: game copied as PGN");
    Confirm("Game.PgnCopied", "Game copied as PGN");
}

void HistoryPanel::ClickCopyFen() {
    eng::Device::SetClipboard(CurrentFen());
    eng::Log::Info("history: position copied as FEN");
    Confirm("Game.FenCopied", "Position copied as FEN");
}

std::string HistoryPanel::Confirmation() const {
    if (!toast_ || !toast_->activeSelf()) return "";
    const eng::Node* text = toast_->GetChild(0);
    return text && text->text() ? text->text()->text : std::string();
}

void HistoryPanel::Confirm(const std::string& key, const std::string& fallback) {
    if (!toast_) return;
    if (eng::Node* text = toast_->GetChild(0); text && text->text()) text->text()->text = GameText(key, fallback);
    toast_->SetActive(true);
    // Each call takes a new number. With copies at 0 s and 1 s, the first task wakes at 1.6 s
    // holding 1 while the counter is 2 and does nothing; the second hides the pill at 2.6 s.
    StartTask(HideConfirmation(++toastGeneration_));
}

eng::Task HistoryPanel::HideConfirmation(int generation) {
    co_await eng::WaitForSeconds(kToastTime);
    // A later copy shows its own confirmation for its full time.
    if (generation == toastGeneration_ && toast_) toast_->SetActive(false);
}
