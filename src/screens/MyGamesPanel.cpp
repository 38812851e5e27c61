/*
 * Lists the kept games and lets the player review, share, delete or clear them. Rebuild reads the
 * list from the store and makes one row for each game; the row's buttons carry only an index into
 * games_, so the rows and games_ have to be replaced together. Deleting and clearing therefore
 * change the store first and then call Rebuild. Sharing hands a game to SharePanel, which keeps
 * its own copy, turns it into PGN and sends it out by the share function, the clipboard or a file.
 */
#include "screens/MyGamesPanel.h"

#include <ctime>
#include <filesystem>

#include "context/AppContext.h"
#include "engine/Device.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "game/GameActions.h"
#include "game/MyGameRecord.h"
#include "game/ShareGame.h"
#include "localization/LanguageService.h"
#include "localization/TextFormat.h"
#include "panelcore/PanelUIMng.h"
#include "panelcore/ScrollBar.h"
#include "panelcore/UiKit.h"
#include "screens/HomePanel.h"

namespace {

constexpr float kW = 656;
// 1280 - 128 - 152 = 1000, so the view ends at 1128, 24 above the Clear All button at 1152.
constexpr float kViewTop = 128, kViewH = 1280 - 128 - 152;

std::string ScreensText(LanguageService& lang, const std::string& key, const std::string& fallback) {
    return lang.GetFromFile("Screens", key, fallback);
}

}  // namespace

MyGamesPanel::MyGamesPanel(GameActions& game) : BasePanel(PanelType::MyGamesPanel, "MyGamesPanel"), game_(game) {}

void MyGamesPanel::Awake() {
    eng::Node* root = node();
    UiKit::Page(root);
    UiKit::Header(this, root, "MyGames.Title", "My Games", "MyGamesPanel/Hide", [this] { Hide(); });
    auto* viewport = UiKit::Box(root, "Viewport", 32, kViewTop, kW, kViewH);
    viewport->AddImage().color = eng::Color::Clear();
    auto& scroll = viewport->AddScrollContent();
    content_ = viewport->AddChild("Content");
    content_->anchorMin = content_->anchorMax = {0.5f, 1};
    content_->pivot = {0.5f, 1};
    // No height yet: Rebuild sets it from the number of games.
    content_->sizeDelta = {kW, 0};
    content_->anchoredPosition = {0, 0};
    scroll.content = content_;
    ScrollBar::Add(viewport);
    empty_ = UiKit::Caption(this, root, "Empty", 48, 400, 624, 160, "Screens", "MyGames.Empty",
                            "Finished games appear here.", UiKit::BodySize, false, UiKit::TextSecondary());
    clearAll_ = UiKit::Button(this, root, "MyGamesPanel/ClickClearAll", 48, 1280 - 128, 624, 96,
                              UiKit::Style::Secondary, "Screens", "MyGames.ClearAll", "Clear All",
                              [this] { ClickClearAll(); });
    ConfirmLayer::Texts texts;
    texts.titleKey = "MyGames.ClearTitle";
    texts.title = "Clear all games?";
    texts.descKey = "MyGames.ClearDesc";
    texts.desc = "Every game in the list is removed. Statistics stay as they are.";
    texts.yesKey = "MyGames.Clear";
    texts.yes = "Clear";
    clearConfirm_ = std::make_unique<ConfirmLayer>(this, root, "MyGamesPanel/ClickClear", texts);
}

// A question left open from an earlier showing is cancelled, and the list is read afresh so that
// games finished since then appear.
void MyGamesPanel::Show(const PanelArg& arg) {
    BasePanel::Show(arg);
    if (clearConfirm_) clearConfirm_->Cancel();
    Rebuild();
}

// Closing goes to the open question first: it is cancelled and true returned. With no question
// open the result is false and nothing changes.
bool MyGamesPanel::CloseQuestion() {
    if (!clearConfirm_ || !clearConfirm_->IsOpen()) return false;
    clearConfirm_->Cancel();
    return true;
}

std::string MyGamesPanel::OpponentText(const MyGame& g) const {
    LanguageService& lang = Language();
    switch (g.opponent) {
        case MyGame::Opponent::TwoPlayers: return ScreensText(lang, "MyGames.TwoPlayers", "Two players");
        case MyGame::Opponent::Puzzle: {
            // Levels below 200 count from 1 within their hundred, those from 200 on count from 11:
            // level 4 gives 5, level 103 gives 4, level 200 gives 11 and level 205 gives 16.
            const int n = g.level < 200 ? g.level % 100 + 1 : g.level % 100 + 11;
            return FormatNumbered(ScreensText(lang, "MyGames.Puzzle", "Puzzle {0}"), {std::to_string(n)});
        }
        // Leaves the switch for the return below, which therefore also serves a value that matches
        // no case.
        case MyGame::Opponent::Computer: break;
    }
    return FormatNumbered(ScreensText(lang, "MyGames.Computer", "Computer, level {0}"), {std::to_string(g.level)});
}

std::string MyGamesPanel::ResultText(const MyGame& g) const {
    LanguageService& lang = Language();
    // Puzzles come before the test for a draw: for them any result other than "*" counts as
    // solved, a draw included.
    if (g.opponent == MyGame::Opponent::Puzzle)
        return g.result == "*" ? ScreensText(lang, "MyGames.NotSolved", "Not solved")
                               : ScreensText(lang, "MyGames.Solved", "Solved");
    if (g.result == "1/2-1/2") return ScreensText(lang, "MyGames.Drawn", "Drawn");
    // Draws have returned already, so between two players whatever is not "1-0" reads as a win for
    // Black.
    if (g.opponent == MyGame::Opponent::TwoPlayers)
        return g.result == "1-0" ? ScreensText(lang, "MyGames.WhiteWon", "White won")
                                 : ScreensText(lang, "MyGames.BlackWon", "Black won");
    const std::optional<int> score = g.PlayerScore();
    // Only a score above zero is a win; a game without a score falls through to Lost.
    if (score && *score > 0) return ScreensText(lang, "MyGames.Won", "Won");
    return ScreensText(lang, "MyGames.Lost", "Lost");
}

std::string MyGamesPanel::DateText(const MyGame& g) const {
    const std::time_t t = static_cast<std::time_t>(g.when);
    std::tm local{};
    // Converts to the device's time zone, writing into our own struct rather than the shared one
    // that localtime uses.
    localtime_r(&t, &local);
    char date[64];
    // tm_year counts from 1900 and tm_mon from 0, so 127 and 0 print as 2027-01.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min);
    return date;
}

std::string MyGamesPanel::DetailText(const MyGame& g) const {
    LanguageService& lang = Language();
    // A single move has its own text, because the numbered one is worded for the plural.
    const std::string moves =
        g.MoveCount() == 1 ? ScreensText(lang, "MyGames.OneMove", "1 move")
                           : FormatNumbered(ScreensText(lang, "MyGames.Moves", "{0} moves"), {std::to_string(g.MoveCount())});
    const std::string clock0 = MyGameClockText(g);
    const std::string clock = clock0.empty() ? ScreensText(lang, "MyGames.NoClock", "No clock") : clock0;
    std::string out = moves;
    out += "  \xC2\xB7  ";
    out += clock;
    return out;
}

// Throws away all rows and makes them again from the store. Removing one game shifts the index of
// every later one, so patching single rows would leave buttons pointing at the wrong game.
void MyGamesPanel::Rebuild() {
    for (eng::Node* r : rows_) eng::Node::Destroy(r);
    rows_.clear();
    games_ = MyGames(Context().Store()).List();
    // Exactly one of the two shows: the hint on an empty list, or the Clear All button.
    if (empty_) empty_->SetActive(games_.empty());
    if (clearAll_) clearAll_->SetActive(!games_.empty());
    if (!content_) return;
    using S = UiKit::Style;
    const std::string shareText = Language().GetFromFile("Screens", "MyGames.Share", "Share");
    for (std::size_t i = 0; i < games_.size(); ++i) {
        const MyGame& g = games_[i];
        const int n = static_cast<int>(i);
        // Rows are 148 high with a gap of 12, so each starts 160 below the last: row 2 is at 320.
        const float top = static_cast<float>(i) * (RowHeight + 12);
        auto* row = content_->AddChild("Row" + std::to_string(i));
        row->anchorMin = row->anchorMax = {0.5f, 1};
        row->pivot = {0.5f, 1};
        row->sizeDelta = {kW, RowHeight};
        row->anchoredPosition = {0, -top};
        rows_.push_back(row);
        // Gives each row's buttons names of their own, such as "MyGamesPanel/ClickGame(2)".
        std::string idx(1, '(');
        idx += std::to_string(i);
        idx += ')';
        constexpr float kShareW = 112, kDeleteW = 88, kGap = 8;
        // 656 - 112 - 88 - 2 * 8 = 440 for the part that opens the game, which leaves 400 for its
        // texts.
        const float openW = kW - kShareW - kDeleteW - 2 * kGap;
        auto* open = UiKit::Button(nullptr, row, "MyGamesPanel/ClickGame" + idx, 0, 0, openW, RowHeight, S::Secondary,
                                   "", "", "", [this, n] { ClickGame(n); });
        const float textW = openW - 40;
        UiKit::Label(open, "Opponent", 20, 10, textW, 48, OpponentText(g), UiKit::BodySize, true, UiKit::TextPrimary(),
                     eng::HAlign::Left);
        const std::optional<int> score = g.PlayerScore();
        // Games between two players have no winning or losing side to colour, so they stay
        // neutral, as do draws and games without a score.
        const eng::Color resultColor = g.opponent == MyGame::Opponent::TwoPlayers || !score || *score == 0
                                           ? UiKit::TextPrimary()
                                       : *score > 0 ? UiKit::Positive()
                                                    : UiKit::Danger();
        UiKit::Label(open, "Date", 20, 58, textW * 0.6f, 40, DateText(g), UiKit::CaptionSize - 2, false,
                     UiKit::TextSecondary(), eng::HAlign::Left);
        // Date and result are each 240 wide and share a line: the date runs from 20 to 260, the
        // result from 180 to 420. The boxes overlap by 80, but the texts are aligned to opposite
        // ends.
        UiKit::Label(open, "Result", 20 + textW * 0.4f, 56, textW * 0.6f, 44, ResultText(g), UiKit::BodySize - 2, true,
                     resultColor, eng::HAlign::Right);
        UiKit::Label(open, "Detail", 20, 100, textW, 40, DetailText(g), UiKit::CaptionSize - 2, false,
                     UiKit::TextSecondary(), eng::HAlign::Left);
        // Rows are made anew at each showing: their texts are set here, not
        // bound to the panel (a binding would outlive its row).
        auto* share = UiKit::Button(nullptr, row, "MyGamesPanel/ClickShare" + idx, openW + kGap, 0, kShareW, RowHeight,
                                    S::Secondary, "", "", shareText, [this, n] { ClickShare(n); });
        if (eng::Node* c = UiKit::CaptionOf(share); c && c->text()) {
            c->Stretch(4, 0, 4, 0);
            c->text()->fontSize = UiKit::CaptionSize;
        }
        auto* del = UiKit::Button(nullptr, row, "MyGamesPanel/ClickDelete" + idx, kW - kDeleteW, 0, kDeleteW, RowHeight,
                                  S::Secondary, "", "", "\xE2\x9C\x95", [this, n] { ClickDelete(n); });
        if (eng::Node* c = UiKit::CaptionOf(del); c && c->text()) c->text()->color = UiKit::Danger();
    }
    // The height includes the gap after the last row; an empty list gives 0.
    content_->sizeDelta = {kW, static_cast<float>(games_.size()) * (RowHeight + 12)};
    // Back to the top after every rebuild, so deleting a game also scrolls the list up.
    content_->anchoredPosition = {0, 0};
}

void MyGamesPanel::ClickGame(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= games_.size()) return;
    // A copy rather than a reference, so the game stays valid even if games_ changes during the
    // calls below.
    const MyGame game = games_[static_cast<std::size_t>(index)];
    auto* home = Panels().GetPanelAs<HomePanel>(PanelType::HomePanel);
    // The board is asked for before the review that needs it.
    if (home) home->DelayInitBoard();
    // When the review does not start, the list stays open.
    if (!game_.ReviewKeptGame(game)) return;
    // The list, and the home screen under it, make way for the board.
    BasePanel::Hide();
    if (home && home->IsActive()) home->BasePanel::Hide();
}

void MyGamesPanel::ClickShare(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= games_.size()) return;
    // The game itself travels as the argument; SharePanel::Show takes it out and keeps a copy.
    Panels().Show(PanelType::SharePanel, games_[static_cast<std::size_t>(index)]);
}

void MyGamesPanel::ClickDelete(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= games_.size()) return;
    // The row index is also the position in the stored list, because Rebuild filled games_ from
    // List() in the same order.
    MyGames(Context().Store()).RemoveAt(static_cast<std::size_t>(index));
    Rebuild();
}

void MyGamesPanel::ClickClearAll() {
    if (games_.empty() || !clearConfirm_) return;
    // The store is touched only inside this callback, which is handed to the question; the click
    // itself removes nothing.
    clearConfirm_->Ask([this] {
        MyGames(Context().Store()).Clear();
        Rebuild();
    });
}

// ---------------------------------------------------------------- sharing

SharePanel::SharePanel() : BasePanel(PanelType::SharePanel, "SharePanel") {}

void SharePanel::Awake() {
    eng::Node* root = node();
    UiKit::Dim(root);
    using S = UiKit::Style;
    // The card's size and the buttons' heights on it are provisional: Show closes the gap left by
    // the hidden button and fits the card.
    card_ = UiKit::Card(root, "Card", 48, 400, 624, 520);
    UiKit::Caption(this, card_, "Title", 24, 32, 576, 56, "Screens", "Share.Title", "Share Game", UiKit::HeadingSize,
                   true);
    shareBtn_ = UiKit::Button(this, card_, "SharePanel/ClickShare", 24, 112, 576, 96, S::Primary, "Screens",
                              "Share.Share", "Share", [this] { ClickShare(); });
    UiKit::Button(this, card_, "SharePanel/ClickCopy", 24, 224, 576, 96, S::Secondary, "Screens", "Share.Copy",
                  "Copy PGN", [this] { ClickCopy(); });
    saveBtn_ = UiKit::Button(this, card_, "SharePanel/ClickSaveFile", 24, 336, 576, 96, S::Secondary, "Screens",
                             "Share.Save", "Save as File", [this] { ClickSaveFile(); });
    UiKit::Button(this, card_, "SharePanel/Hide", 24, 448, 576, 96, S::Ghost, "Screens", "Common.Close", "Close",
                  [this] { Hide(); });
    notice_ = AddNoticeLine(root, 960);
}

void SharePanel::Show(const PanelArg& arg) {
    // An argument that holds no game leaves the one from the last showing in place.
    if (const MyGame* g = std::get_if<MyGame>(&arg)) game_ = *g;
    BasePanel::Show({});
    // A notice from an earlier showing would speak of another game.
    if (notice_) notice_->SetActive(false);
    // The browser shares through its sheet; the desktop saves a file.
    const bool web = !CanSaveGameFile();
    if (shareBtn_) shareBtn_->SetActive(web);
    if (saveBtn_) saveBtn_->SetActive(!web);
    float y = 112;
    // Stacks the visible buttons 112 apart. The names must match those given in Awake, as a button
    // not found is skipped. With one of the two hidden, three remain at 112, 224 and 336 and y
    // ends at 448, which makes the card 456 high and puts the notice at 888.
    for (const char* name : {"SharePanel/ClickShare", "SharePanel/ClickCopy", "SharePanel/ClickSaveFile", "SharePanel/Hide"}) {
        eng::Node* b = card_ ? card_->Find(name) : nullptr;
        if (!b || !b->activeSelf()) continue;
        b->PlaceTopLeft(24, y, 576, 96);
        y += 112;
    }
    if (card_) card_->PlaceTopLeft(48, 400, 624, y + 8);
    if (notice_) notice_->PlaceTopLeft(40, 400 + y + 40, 640, 72);
}

void SharePanel::ClickShare() {
    // Only the clipboard way is announced here; for any other outcome no notice is shown.
    if (ShareGameText(MyGamePgn(game_), MyGameFileName(game_)) == ShareWay::Clipboard)
        ShowNotice(this, notice_, Language().GetFromFile("Screens", "Share.Copied", "Copied to the clipboard as PGN"));
}

void SharePanel::ClickCopy() {
    eng::Device::SetClipboard(MyGamePgn(game_));
    ShowNotice(this, notice_, Language().GetFromFile("Screens", "Share.Copied", "Copied to the clipboard as PGN"));
}

void SharePanel::ClickSaveFile() {
    const std::string path = SaveGameFile(MyGamePgn(game_), MyGameFileName(game_));
    // An empty path is how SaveGameFile reports failure.
    if (path.empty()) {
        ShowNotice(this, notice_, Language().GetFromFile("Screens", "Share.NotSaved", "The file could not be saved"));
        return;
    }
    // The notice names just the file under "games/", not the full path, which could be too long
    // for the line.
    const std::string name = "games/" + std::filesystem::path(path).filename().string();
    ShowNotice(this, notice_, FormatNumbered(Language().GetFromFile("Screens", "Share.Saved", "Saved as {0}"), {name}));
}

std::string SharePanel::NoticeText() const {
    // The notice node keeps its old text while hidden, so being switched on decides whether there
    // is a notice.
    if (!notice_ || !notice_->activeSelf()) return "";
    // The text sits on the notice's first child, not on the notice node itself.
    eng::Node* t = notice_->GetChild(0);
    return t && t->text() ? t->text()->text : "";
}
