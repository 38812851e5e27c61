/*
 * Builds and runs the page on which a new game is set up, for one player or two depending on the
 * constructor's flag. Awake lays out the rows once, and every Show reloads the choices through
 * Init. A tap changes a member and its marks but saves nothing, so choices left without a start
 * are dropped at the next Show. The two start methods copy the members to the settings record and
 * the key-value store, save them, and then start the game with the same values.
 */
#include "screens/StartPanel.h"

#include <algorithm>
#include <random>

#include "engine/Text.h"

#include "context/AppContext.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "game/BoardUIMng.h"
#include "game/GameActions.h"
#include "game/Config.h"
#include "localization/LanguageService.h"
#include "panelcore/AdManager.h"
#include "panelcore/PanelUIMng.h"
#include "panelcore/UiKit.h"
#include "resources/Res.h"
#include "storage/GameData.h"

namespace {

// The card spans the screen but for 16 units each side, so that five
// segments hold the longest level name with room to spare.
constexpr float kCardX = 16, kCardW = 688, kInnerX = 16, kInnerW = 656;
// Room left and right of a caption inside its segment.
constexpr float kSegmentPad = 14;
// The two king tiles (240 wide, 48 apart), centred in the card.
// The three colour tiles (white, black, random) across the card's inside.
constexpr float kColorTileW = 192, kColorGap = (kInnerW - 3 * kColorTileW) / 2;
// The key of the one-player setup's "random colour" choice (1 when chosen),
// beside the settings record, whose colour field stays a plain white or black.
constexpr const char* kRandomColorKey = "SetupRandomColor";
constexpr const char* kCheck = "\xE2\x9C\x93";  // check mark

}  // namespace

StartPanel::StartPanel(GameActions& game, bool isOnePlayer)
    : BasePanel(isOnePlayer ? PanelType::PvEstartPanel : PanelType::PvPstartPanel, "StartPanel"),
      IsOnePlayer(isOnePlayer),
      game_(game) {
    // The position in this list is the set number UpdateBtnUI takes: 0 flip, 1 difficulty, 2
    // clock, 3 increment, 4 across a table. It holds addresses, so the marks that Awake adds later
    // are seen. A row this kind of panel doesn't build leaves its vector empty.
    SettingList = {&IsFlipBtns, &DifficultBtns, &TimerBtns, &AddTimeBtns, &AcrossTableBtns};
}

// Lays out one button per name, side by side, and gives each a hidden overlay with the selected
// look; selecting is then just a matter of showing one overlay. The names, captions and handlers
// run in parallel and need the same length, with at least one entry. Sub-captions and notes may be
// left out, but when given they need one entry per name.
void StartPanel::ChoiceRow(eng::Node* parent, float y, const std::string& chosenName,
                           const std::vector<std::string>& names,
                           const std::vector<std::pair<std::string, std::string>>& captions,
                           const std::vector<std::string>& subCaptions, std::vector<eng::Node*>& marks,
                           const std::vector<std::function<void()>>& handlers,
                           const std::vector<std::string>& notes) {
    const int n = static_cast<int>(names.size());
    const float gap = 8;
    // Five segments get (656 - 32) / 5 = 124.8 each, two get (656 - 8) / 2 = 324.
    const float equal = (kInnerW - gap * static_cast<float>(n - 1)) / static_cast<float>(n);
    // The first segment of a row of plain captions ("No clock", "None") is
    // as wide as its caption needs, so that it never wraps; the others share
    // the rest.
    float first = equal;
    // The width is measured on the translated caption, in the size and weight of the selected
    // look, since bold text takes more room.
    if (subCaptions.empty() && n > 1) {
        eng::Text probe;
        probe.text = Language().GetFromFile("Screens", captions[0].first, captions[0].second);
        probe.fontSize = UiKit::CaptionSize;
        probe.bold = true;
        first = std::max(equal, probe.PreferredSize(0).x + 2 * kSegmentPad);
    }
    // If the first of five captions needs 150, its segment becomes 150 + 28 = 178 and the other
    // four share 446, or 111.5 each.
    const float rest = n > 1 ? (kInnerW - gap * static_cast<float>(n - 1) - first) / static_cast<float>(n - 1) : first;
    const float h = ChoiceRowHeight(!subCaptions.empty(), !notes.empty());
    // The note: up to two short lines under the sub-caption.
    auto note = [&](eng::Node* holder, int i, float w, eng::Color color) {
        // Called for the plain and for the selected look, so that the note stays readable when the
        // overlay covers the segment.
        if (notes.empty()) return;
        auto* line = UiKit::Caption(this, holder, "Note", 2, 98, w - 4, 52, "Screens", notes[i], notes[i], 20, false,
                                    color);
        line->text()->lineSpacing = 0.95f;
    };
    float x = kInnerX;
    for (int i = 0; i < n; ++i) {
        const float w = i == 0 ? first : rest;
        auto* seg = UiKit::Button(this, parent, names[i], x, y, w, h, UiKit::Style::Secondary, "Screens",
                                  captions[i].first, captions[i].second, handlers[i]);
        auto* cap = UiKit::CaptionOf(seg);
        cap->text()->fontSize = subCaptions.empty() ? UiKit::CaptionSize : 30;
        if (!subCaptions.empty()) {
            // With a note the number sits at the top, as in the selected look.
            if (notes.empty()) cap->Stretch(4, 44, 4, 8);
            else cap->PlaceTopLeft(4, 8, w - 8, 52);
            UiKit::Caption(this, seg, "Sub", 4, 56, w - 8, 40, "Screens", subCaptions[i], subCaptions[i],
                           UiKit::CaptionSize, false, UiKit::TextSecondary());
            note(seg, i, w, UiKit::TextSecondary());
        } else {
            cap->Stretch(4, 0, 4, 0);
        }
        // The selected look: amber fill, dark caption and a check mark.
        auto* mark = UiKit::Rect(seg, "Selected", 0, 0, w, h, UiKit::Accent(), 12);
        // The overlay hides the button's own caption, so it carries a copy. NumberCaptions finds
        // this copy by the path "Selected/" plus chosenName, so a renamed node must be renamed
        // there too.
        auto* mcap = UiKit::Caption(this, mark, chosenName, 4, 0, w - 8, subCaptions.empty() ? h : 60, "Screens",
                                    captions[i].first, captions[i].second,
                                    subCaptions.empty() ? UiKit::CaptionSize : 30, true, UiKit::OnAccent());
        if (!subCaptions.empty()) {
            mcap->PlaceTopLeft(4, 8, w - 8, 52);
            UiKit::Caption(this, mark, "Sub", 0, 56, w, 40, "Screens", subCaptions[i], subCaptions[i],
                           UiKit::CaptionSize, false, UiKit::OnAccent());
            note(mark, i, w, UiKit::OnAccent());
        }
        // The badge sticks out 6 units to the right and 10 above; the gap of 8 keeps it off the
        // next segment.
        auto* badge = UiKit::Rect(mark, "Check", w - 30, -10, 36, 36, UiKit::OnAccent(), 18);
        UiKit::Label(badge, "Glyph", 0, 0, 36, 36, kCheck, 24, true, UiKit::Accent());
        mark->SetActive(false);
        // Marks are kept in choice order: choice 1 is at index 0, which UpdateBtnUI relies on.
        marks.push_back(mark);
        x += w + gap;
    }
}

// Returns the y for the row beneath: 40 for the caption and 12 of space. The text key serves as
// the node's name as well.
float StartPanel::Heading(eng::Node* card, float y, const std::string& key, const std::string& fallback) {
    UiKit::Caption(this, card, key, kInnerX, y, kInnerW, 40, "Screens", key, fallback, UiKit::BodySize, true,
                   UiKit::TextSecondary(), eng::HAlign::Left);
    return y + 52;
}

// Builds the colour tiles, each with both looks ready, and returns the y below them. The two kings
// sit inside one button, so it makes no difference which of them is tapped; the random tile has a
// button of its own.
float StartPanel::ColorRow(eng::Node* card, float y) {
    // One button over both kings: a tap swaps the colour (from a random
    // choice it takes the other colour than the one shown last).
    auto* colors = UiKit::Box(card, Owner() + "/SetColor", kInnerX, y, 2 * kColorTileW + kColorGap, 200);
    colors->AddImage().color = eng::Color::Clear();
    colors->AddButton().AddListener([this] { SetColor(); });
    // Beside them, the random choice: the colour is drawn at the start.
    auto* random = UiKit::Box(card, Owner() + "/SetColorRandom", kInnerX + 2 * (kColorTileW + kColorGap), y,
                              kColorTileW, 200);
    // This tile starts at 16 + 2 * 232 = 480 and ends at 672, the right edge of the card's inside.
    random->AddImage().color = eng::Color::Clear();
    random->AddButton().AddListener([this] { SetColorRandom(); });
    {
        // The unselected look has to be added first: UpdateColor switches children 0 and 1 by
        // position. The selected one starts 16 higher, which makes the tile look lifted.
        auto* off = UiKit::Rect(random, "Unselected", 0, 16, kColorTileW, 184, UiKit::SurfaceRaised(), 16);
        auto* on = UiKit::Rect(random, "Selected", 0, 0, kColorTileW, 184, UiKit::Accent(), 16);
        UiKit::Rect(on, "Inner", 4, 4, kColorTileW - 8, 176, UiKit::SurfaceRaised(), 13);
        for (eng::Node* look : {off, on}) {
            UiKit::Label(look, "Glyph", 0, 20, kColorTileW, 100, "?", 84, true,
                         look == on ? UiKit::Accent() : UiKit::TextSecondary());
            UiKit::Caption(this, look, look == on ? "ChosenColor" : "Name", 0, 132, kColorTileW, 44, "Screens",
                           "Setup.Random", "Random", UiKit::BodySize, look == on,
                           look == on ? UiKit::Accent() : UiKit::TextSecondary());
        }
        randomIcon = random;
    }
    for (int side = 0; side < 2; ++side) {
        const bool white = side == 0;
        auto* holder = UiKit::Box(colors, white ? "White" : "Black", white ? 0 : kColorTileW + kColorGap, 0,
                                  kColorTileW, 200);
        // child 0: unselected look; child 1: selected look (lifted, amber ring)
        auto* off = UiKit::Rect(holder, "Unselected", 0, 16, kColorTileW, 184, UiKit::SurfaceRaised(), 16);
        auto* on = UiKit::Rect(holder, "Selected", 0, 0, kColorTileW, 184, UiKit::Accent(), 16);
        UiKit::Rect(on, "Inner", 4, 4, kColorTileW - 8, 176, UiKit::SurfaceRaised(), 13);
        for (eng::Node* look : {off, on}) {
            // The king picture keeps the sizes of its theme and is drawn
            // half as large again, centred in the upper part of the tile.
            auto* kingHolder = look->AddChild("King");
            kingHolder->anchorMin = kingHolder->anchorMax = {0.5f, 1};
            kingHolder->pivot = {0.5f, 0.5f};
            kingHolder->sizeDelta = {100, 100};
            // With the scale of 1.5 the tallest picture, 80 high, becomes 120 and reaches from 8
            // to 128 below the top edge, just clear of the caption at 132.
            kingHolder->anchoredPosition = {0, -68};
            kingHolder->scale = {1.5f, 1.5f};
            auto* img = kingHolder->AddChild("Image");
            img->SetAnchor({0.5f, 0.5f});
            img->AddImage().preserveAspect = true;
            img->image()->raycastTarget = false;
            (white ? WhiteIconImage : BlackIconImage).push_back(img);
            UiKit::Caption(this, look, look == on ? "ChosenColor" : "Name", 0, 132, kColorTileW, 44, "Screens",
                           white ? "Setup.White" : "Setup.Black", white ? "White" : "Black", UiKit::BodySize,
                           look == on, look == on ? UiKit::Accent() : UiKit::TextSecondary());
        }
        (white ? whiteIcon : blackIcon) = holder;
    }
    return y + 224;
}

float StartPanel::DifficultyRow(eng::Node* card, float y) {
    std::vector<std::string> names, subs, ratings;
    std::vector<std::pair<std::string, std::string>> caps;
    std::vector<std::function<void()>> fns;
    for (int i = 1; i <= 5; ++i) {
        names.push_back(Owner() + "/SetDifficult(" + std::to_string(i) + ")");
        caps.emplace_back("", std::to_string(i));
        subs.push_back("Setup.Level" + std::to_string(i));
        // The strength measured against a rated engine (see the README).
        ratings.push_back("Setup.Rating" + std::to_string(i));
        // The number is captured by value, because the handler runs long after the loop has ended.
        fns.push_back([this, i] { SetDifficult(i); });
    }
    ChoiceRow(card, y, "ChosenDifficulty", names, caps, subs, DifficultBtns, fns, ratings);
    // The two flags say that this row has sub-captions and notes; they must match what was passed
    // to ChoiceRow, or the next heading lands at the wrong height.
    return y + ChoiceRowHeight(true, true) + 32;
}

// "On" comes first and so is choice 1, "Off" is choice 2; Init and SetFlip turn the bool into
// these numbers.
float StartPanel::FlipRow(eng::Node* card, float y) {
    ChoiceRow(card, y, "ChosenFlip", {Owner() + "/SetFlip(true)", Owner() + "/SetFlip(false)"},
              {{"Common.On", "On"}, {"Common.Off", "Off"}}, {}, IsFlipBtns,
              {[this] { SetFlip(true); }, [this] { SetFlip(false); }});
    return y + 88 + 32;
}

float StartPanel::AcrossTableRow(eng::Node* card, float y) {
    ChoiceRow(card, y, "ChosenAcross", {Owner() + "/SetAcrossTable(true)", Owner() + "/SetAcrossTable(false)"},
              {{"Common.On", "On"}, {"Common.Off", "Off"}}, {}, AcrossTableBtns,
              {[this] { SetAcrossTable(true); }, [this] { SetAcrossTable(false); }});
    return y + 88 + 32;
}

// Replaces the captions that ChoiceRow made, so it has to run after it and with the same parent
// and names. Choice 1 is left out because it has a worded caption of its own.
void StartPanel::NumberCaptions(eng::Node* row, const std::vector<std::string>& names, const std::string& chosen,
                                const std::string& key, const std::string& pattern, int (*number)(int choice)) {
    // Choices 2 to 5 are filled in from one pattern ("{0} min").
    for (int i = 2; i <= 5; ++i) {
        const std::string text =
            Language().GetFromFile("Screens", key, pattern, {std::to_string(number(i))});
        auto* seg = row->Find(names[static_cast<std::size_t>(i - 1)]);
        UiKit::CaptionOf(seg)->text()->text = text;
        // Both copies are set; otherwise the number would be missing once the segment is selected.
        seg->Find(chosen)->text()->text = text;
    }
}

// Choices 2 to 5 start with empty captions, filled in at the end from the clock table. Its values
// are divided by 60 as whole numbers, so 300 reads as 5 minutes and 330 would read as 5 too.
float StartPanel::ClockRow(eng::Node* card, float y) {
    std::vector<std::string> names;
    std::vector<std::pair<std::string, std::string>> caps;
    std::vector<std::function<void()>> fns;
    for (int i = 1; i <= 5; ++i) {
        names.push_back(Owner() + "/SetTimer(" + std::to_string(i) + ")");
        fns.push_back([this, i] { SetTimer(i); });
        caps.emplace_back(i == 1 ? "Setup.NoClock" : "", i == 1 ? "No clock" : "");
    }
    ChoiceRow(card, y, "ChosenTimer", names, caps, {}, TimerBtns, fns);
    // Minutes from the clock's own table.
    NumberCaptions(card, names, "Selected/ChosenTimer", "Setup.Minutes", "{0} min",
                   [](int i) { return static_cast<int>(Config::TimerFor(i)) / 60; });
    return y + 88 + 32;
}

// Heading and segments share one box, so that ShowAddTimeSelect can hide both at once. Positions
// inside count from the top of the box. This is the last row, hence no y is returned.
void StartPanel::IncrementRow(eng::Node* card, float y) {
    AddTimeTransform = UiKit::Box(card, "AddTimeRow", 0, y, kCardW, 180);
    UiKit::Caption(this, AddTimeTransform, "Setup.Increment", kInnerX, 0, kInnerW, 40, "Screens", "Setup.Increment",
                   "Increment per move", UiKit::BodySize, true, UiKit::TextSecondary(), eng::HAlign::Left);
    std::vector<std::string> names;
    std::vector<std::pair<std::string, std::string>> caps;
    std::vector<std::function<void()>> fns;
    for (int i = 1; i <= 5; ++i) {
        names.push_back(Owner() + "/SetAddTime(" + std::to_string(i) + ")");
        fns.push_back([this, i] { SetAddTime(i); });
        caps.emplace_back(i == 1 ? "Setup.NoIncrement" : "", i == 1 ? "None" : "");
    }
    ChoiceRow(AddTimeTransform, 52, "ChosenAddTime", names, caps, {}, AddTimeBtns, fns);
    // Seconds from the increments' own table.
    NumberCaptions(AddTimeTransform, names, "Selected/ChosenAddTime", "Setup.Seconds", "+{0} s",
                   [](int i) { return static_cast<int>(Config::IncrementFor(i)); });
}

// Builds the page from top to bottom: each row takes the y the one before returned, so a row can
// be added or moved without touching the others. The card's height of 100 is provisional, as the
// real one is known after the last row.
void StartPanel::Awake() {
    eng::Node* root = node();
    UiKit::Page(root);
    const std::string owner = Owner();
    UiKit::Header(this, root, IsOnePlayer ? "Setup.OnePlayerTitle" : "Setup.TwoPlayersTitle",
                  IsOnePlayer ? "One Player" : "Two Players", owner + "/ClickBack", [this] { ClickBack(); });

    auto* card = UiKit::Card(root, "Card", kCardX, 144, kCardW, 100);
    card_ = card;
    float y = 24;
    if (IsOnePlayer) {
        y = ColorRow(card, Heading(card, y, "Setup.Color", "Play as"));
        y = DifficultyRow(card, Heading(card, y, "Setup.Difficulty", "Difficulty"));
    } else {
        y = FlipRow(card, Heading(card, y, "Setup.Flip", "Turn pieces to the player to move"));
        y = AcrossTableRow(card, Heading(card, y, "Setup.AcrossTable", "Across a table: turn the top bar"));
    }
    y = ClockRow(card, Heading(card, y, "Setup.Clock", "Clock"));
    IncrementRow(card, y);

    // The card ends under the clock row, or under the increment row when
    // that is shown.
    cardHeightShort_ = y + 8;
    // With two players y runs 24, 196, 368, 540, so the card is 548 high without the increment row
    // and 696 with it. The 140 is that row's heading step of 52 plus 88 for its segments.
    cardHeightLong_ = y + 140 + 16;
    // Needs both heights and the card set above; Init decides again from the stored clock at each
    // Show.
    ShowAddTimeSelect(false);

    UiKit::Button(this, root, IsOnePlayer ? owner + "/ClickPvEStart" : owner + "/ClickPvPStart", 48, 1120, 624, 96,
                  UiKit::Style::Primary, "Screens", "Setup.Start", "Start Game",
                  [this] { IsOnePlayer ? ClickPvEStart() : ClickPvPStart(); });
    ReplaceConfirm = std::make_unique<ConfirmLayer>(this, root, owner + "/ClickReplace", ReplaceGameTexts());
}

void StartPanel::Show(const PanelArg& args) {
    BasePanel::Show(args);
    Init();
}

// While the question about replacing a game is open, this closes just the question and the panel
// stays; the next call leaves for the home page.
void StartPanel::Hide() {
    if (ReplaceConfirm && ReplaceConfirm->IsOpen()) {
        ReplaceConfirm->Cancel();
        return;
    }
    BasePanel::Hide();
    Panels().Show(PanelType::HomePanel, {});
}

// Loads the stored choices and shows them. The clock and increment have separate settings for one
// and two players, so neither setup changes the other's.
void StartPanel::Init() {
    const GameData& data = Data();
    difficult = data.PvEDifficultySetting;
    timer = IsOnePlayer ? data.PvETimerSetting : data.PvPTimerSetting;
    addTime = IsOnePlayer ? data.PvEAddTimeSetting : data.PvPAddTimeSetting;
    playerColor = data.PvEPlayerColorSetting;
    // A missing key counts as 0, so a plain colour is the default. This must be set before
    // UpdateColor below, which reads it.
    randomColor = IsOnePlayer && Context().Store().GetInt(kRandomColorKey, 0) == 1;
    flipUI = data.IsFlip;
    UpdateUserIcon();
    if (IsOnePlayer) {
        UpdateColor(playerColor);
        UpdateBtnUI(1, difficult);
    } else {
        UpdateBtnUI(0, flipUI ? 1 : 2);
        acrossTable = Context().Store().GetInt(BoardUIMng::AcrossTableKey, 0) == 1;
        UpdateBtnUI(4, acrossTable ? 1 : 2);
    }
    UpdateBtnUI(2, timer);
    UpdateBtnUI(3, addTime);
    // Clock choice 1 means no clock, and without one the increment row is hidden.
    ShowAddTimeSelect(timer != 1);
}

// Run at every Show, because the theme may have changed since the last one. Theme 4 has tall
// pictures, 40 by 80, where the others get a square of 60.
void StartPanel::UpdateUserIcon() {
    const bool is3D = Data().Theme == 4;
    const eng::Vec2 size = is3D ? eng::Vec2{40, 80} : eng::Vec2{60, 60};
    for (int side = 0; side < 2; ++side) {
        const bool white = side == 0;
        auto sprite = Res::GetSprite("ChessPiece", Res::GetPieceUIPath(Data().Theme, 'k', white));
        // Each king has two images, one in each look of its tile.
        for (eng::Node* img : white ? WhiteIconImage : BlackIconImage) {
            img->image()->sprite = sprite;
            img->sizeDelta = size;
        }
    }
}

// Hides the marks of the whole set before showing one, so at most one is visible. An index outside
// the row, such as 0, leaves none selected.
void StartPanel::UpdateBtnUI(int set, int index) {
    if (set < 0 || set >= static_cast<int>(SettingList.size())) return;
    auto& marks = *SettingList[static_cast<size_t>(set)];
    for (eng::Node* m : marks) m->SetActive(false);
    if (index >= 1 && index <= static_cast<int>(marks.size())) marks[static_cast<size_t>(index - 1)]->SetActive(true);
}

// Lights exactly one tile. With randomColor set, that is the random tile whatever isWhite says;
// otherwise isWhite false gives black, since for that tile both sides of the comparison are false.
void StartPanel::UpdateColor(bool isWhite) {
    for (eng::Node* icon : {whiteIcon, blackIcon, randomIcon}) {
        if (!icon) continue;
        const bool selected = icon == randomIcon ? randomColor : !randomColor && (icon == whiteIcon) == isWhite;
        icon->GetChild(0)->SetActive(!selected);
        icon->GetChild(1)->SetActive(selected);
    }
}

void StartPanel::ShowAddTimeSelect(bool show) {
    if (AddTimeTransform) AddTimeTransform->SetActive(show);
    if (card_) {
        const float h = show ? cardHeightLong_ : cardHeightShort_;
        card_->sizeDelta.y = h;  // placed by its top edge, which stays
        // The shadow is a separate node beside the card, so it has to be resized along with it.
        if (auto* shadow = card_->parent()->Find("CardShadow")) shadow->sizeDelta.y = h + 14;
    }
}

void StartPanel::SetColorRandom() {
    randomColor = true;
    // playerColor is left as it was: the next tap on the kings swaps from it.
    UpdateColor(playerColor);
}

void StartPanel::SetColor() {
    randomColor = false;
    // This swaps even when coming from the random choice: if white was the last plain colour, the
    // tap gives black.
    playerColor = !playerColor;
    UpdateColor(playerColor);
}

void StartPanel::SetDifficult(int num) {
    difficult = num;
    UpdateBtnUI(1, num);
}

void StartPanel::SetTimer(int num) {
    timer = num;
    if (num == 1) {
        // Dropping the clock also resets the increment to "None". The row is about to be hidden,
        // and an increment chosen earlier would otherwise be saved and passed on unseen. Choosing
        // a clock again therefore starts from "None".
        addTime = 1;
        UpdateBtnUI(3, 1);
        ShowAddTimeSelect(false);
    } else {
        ShowAddTimeSelect(true);
    }
    UpdateBtnUI(2, num);
}

void StartPanel::SetAddTime(int num) {
    addTime = num;
    UpdateBtnUI(3, num);
}

void StartPanel::SetFlip(bool isFlip) {
    flipUI = isFlip;
    UpdateBtnUI(0, isFlip ? 1 : 2);
}

void StartPanel::SetAcrossTable(bool on) {
    acrossTable = on;
    UpdateBtnUI(4, on ? 1 : 2);
}

// With a saved game present, the first pass opens the question and returns. Its callback calls
// this method again, and that pass goes on once TakeConfirmed reports true.
void StartPanel::ClickPvEStart() {
    // A saved unfinished game would be thrown away (and stays counted as
    // lost): the player says so first.
    if (Data().CanRestore && ReplaceConfirm && !ReplaceConfirm->TakeConfirmed()) {
        ReplaceConfirm->Ask([this] { ClickPvEStart(); });
        return;
    }
    // The base method is called on purpose: this class's own Hide would bring up the home page
    // over the new game.
    BasePanel::Hide();
    GameData& data = Data();
    // This setup has no flip row, so the value that Init read goes back.
    data.IsFlip = flipUI;
    data.PvETimerSetting = timer;
    data.PvEDifficultySetting = difficult;
    // A random colour is drawn now; the setup keeps offering the random
    // choice, and the record its plain colour field.
    if (randomColor) playerColor = std::random_device{}() % 2 == 0;
    // Keeps the choice "random" apart from the colour just drawn. The next Init shows the random
    // tile again, while the record and the game below both get the drawn colour.
    Context().Store().SetInt(kRandomColorKey, randomColor ? 1 : 0);
    data.PvEPlayerColorSetting = playerColor;
    data.PvEAddTimeSetting = addTime;
    // The remembered choices are written before the game starts.
    game_.SaveSettings();
    // Clock and increment are passed as choice numbers from 1 to 5, not as times; the last
    // argument marks a game for one player.
    game_.StartNewGame(difficult, playerColor, timer, addTime, true);
    AdManager::RequestInt();
}

// Asks and re-enters in the same way as ClickPvEStart, but stores the two-player clock and
// increment and leaves the one-player settings alone.
void StartPanel::ClickPvPStart() {
    if (Data().CanRestore && ReplaceConfirm && !ReplaceConfirm->TakeConfirmed()) {
        ReplaceConfirm->Ask([this] { ClickPvPStart(); });
        return;
    }
    BasePanel::Hide();
    GameData& data = Data();
    data.IsFlip = flipUI;
    data.PvPTimerSetting = timer;
    data.PvPAddTimeSetting = addTime;
    // Kept beside the settings record, whose form stays as it is; written
    // with it by SaveSettings.
    Context().Store().SetInt(BoardUIMng::AcrossTableKey, acrossTable ? 1 : 0);
    game_.SaveSettings();
    // Difficulty and colour have no row in this setup; they are passed on as Init read them from
    // the one-player settings.
    game_.StartNewGame(difficult, playerColor, timer, addTime, false);
    AdManager::RequestInt();
}
