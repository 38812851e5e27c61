/*
 * Builds the puzzle list, works out which tiles are solved and open, and starts the chosen puzzle.
 * Awake creates the tiles with their marks in a fixed child order, which the other methods rely on
 * when they switch marks by GetChild index. Show runs Init, which sets marks, selection and locks
 * from the player data. A tap goes to ClickItem, which stores selectIndex; the start button loads
 * that puzzle's text, checks it and hands it to GameActions. Ids are 100 to 109 and 200 to 209.
 */
#include "screens/ChallengePanel.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "game/BoardUIMng.h"
#include "game/GameActions.h"
#include "game/Config.h"
#include "localization/LanguageService.h"
#include "panelcore/PanelUIMng.h"
#include "panelcore/UiKit.h"
#include "storage/GameData.h"
#include "storage/PlayerData.h"

namespace {

constexpr float kTile = 112, kGap = 16;

bool Solved(const PlayerData& players, int id) { return players.ChallengeData.Get(id); }

// A padlock drawn from rounded shapes: shackle ring and body.
void Padlock(eng::Node* parent, float cx, float cy, eng::Color color, eng::Color hole) {
    UiKit::Rect(parent, "Shackle", cx - 16, cy - 30, 32, 36, color, 16);
    // The hole is painted over the shackle in a second colour, leaving a ring 7 wide at the sides;
    // the body, added after it, covers the lower end.
    UiKit::Rect(parent, "ShackleHole", cx - 9, cy - 23, 18, 30, hole, 9);
    UiKit::Rect(parent, "Body", cx - 24, cy - 8, 48, 38, color, 8);
    UiKit::Rect(parent, "Keyhole", cx - 4, cy + 2, 8, 16, hole, 4);
}

}  // namespace

ChallengePanel::ChallengePanel(GameActions& game)
    : BasePanel(PanelType::ChallengePanel, "ChallengePanel"), game_(game) {}

void ChallengePanel::Awake() {
    eng::Node* root = node();
    UiKit::Page(root);
    UiKit::Header(this, root, "Puzzles.Title", "Puzzles", "ChallengePanel/Hide", [this] { Hide(); });
    UiKit::Caption(this, root, "Intro", 48, 132, 624, 72, "Screens", "Puzzles.Intro",
                   "White to move and mate. Solve puzzles to unlock more.", UiKit::CaptionSize, false,
                   UiKit::TextSecondary());

    auto buildRow = [&](float top, const std::string& key, const std::string& fallback, int base,
                        std::array<eng::Node*, 10>& tiles) {
        UiKit::Caption(this, root, key, 48, top, 624, 48, "UI", key, fallback, UiKit::HeadingSize - 4, true,
                       UiKit::TextPrimary(), eng::HAlign::Left);
        for (int i = 0; i < 10; ++i) {
            const int id = base + i;
            // i = 7 lands in column 2 of the second line: x = 48 + 2 * 128 = 304, y = top + 64 +
            // 128.
            const float x = 48 + static_cast<float>(i % 5) * (kTile + kGap);
            const float y = top + 64 + static_cast<float>(i / 5) * (kTile + kGap);
            const std::string number = std::to_string(base < 200 ? i + 1 : i + 11);
            auto* tile = UiKit::Box(root, "ChallengePanel/ClickItem(" + std::to_string(id) + ")", x, y, kTile, kTile);
            auto& img = tile->AddImage();
            img.color = UiKit::SurfaceRaised();
            img.cornerRadius = 16;
            // id is captured by value, since the tap comes after this pass of the loop has ended.
            tile->AddButton().AddListener([this, id] { ClickItem(id); });
            // 0: the number
            UiKit::Label(tile, "Number", 0, 0, kTile, kTile, number, UiKit::HeadingSize, true);
            // 1: selection frame (an amber rounded edge), child 0 the
            // not-solved look inside it: the tile again with an amber dot.
            auto* frame = UiKit::Rect(tile, "Selection", 0, 0, kTile, kTile, UiKit::Accent(), 16);
            auto* unsolved = UiKit::Rect(frame, "Unsolved", 5, 5, kTile - 10, kTile - 10, UiKit::SurfaceRaised(), 12);
            UiKit::Label(unsolved, "Number", 0, -6, kTile - 10, kTile - 10, number, UiKit::HeadingSize, true);
            UiKit::Rect(unsolved, "Dot", (kTile - 10) / 2 - 6, kTile - 34, 12, 12, UiKit::Accent(), 6);
            // 2: solved mark, child 0 normal look, child 1 selected look
            auto* solved = UiKit::Box(tile, "Solved", 0, 0, kTile, kTile);
            for (int look = 0; look < 2; ++look) {
                auto* l = UiKit::Rect(solved, look == 0 ? "Normal" : "Selected", 0, 0, kTile, kTile,
                                      look == 0 ? UiKit::Positive() : UiKit::Accent(), 16);
                // The normal look is its own fill, the selected one has it inset by 5, so what
                // follows is placed by fill's size.
                auto* fill = look == 0 ? l : UiKit::Rect(l, "Fill", 5, 5, kTile - 10, kTile - 10, UiKit::Positive(), 12);
                UiKit::Label(fill, "Solved(" + std::to_string(id) + ")", 0, -10, fill->sizeDelta.x, fill->sizeDelta.y, number,
                             UiKit::HeadingSize, true, UiKit::OnAccent());
                UiKit::Icon(fill, "Check", fill->sizeDelta.x / 2 - 16, fill->sizeDelta.y - 44, 32, 32, "IconCheck",
                            UiKit::OnAccent());
            }
            // 3: lock, covering the tile; its button does nothing, so a
            // locked puzzle cannot be chosen.
            auto* lock = UiKit::Rect(tile, "Lock", 0, 0, kTile, kTile, UiKit::Background(), 16);
            lock->image()->raycastTarget = true;
            lock->AddButton().interactable = false;
            UiKit::Rect(lock, "Shade", 0, 0, kTile, kTile, UiKit::Locked(), 16);
            if (eng::Resources::LoadSprite("Textures/UI/IconLock"))
                UiKit::Icon(lock, "Padlock", kTile / 2 - 24, kTile / 2 - 24, 48, 48, "IconLock", UiKit::TextSecondary());
            else
                Padlock(lock, kTile / 2, kTile / 2 - 4, UiKit::TextSecondary(), UiKit::Background());
            tiles[static_cast<size_t>(i)] = tile;
            FinishChallengeItem(tile, false);
            frame->SetActive(false);
        }
    };
    buildRow(224, "Challenge.OneMoveDown", "Mate in One", 100, Challenge1MoveBtn);
    buildRow(584, "Challenge.TwoMoveDown", "Mate in Two", 200, Challenge2MoveBtn);

    progress_ = UiKit::Label(root, "Progress", 48, 960, 624, 48, "", UiKit::BodySize, false, UiKit::TextSecondary());
    UiKit::Button(this, root, "ChallengePanel/ClickStartChallenge", 48, 1120, 624, 96, UiKit::Style::Primary,
                  "Screens", "Puzzles.Start", "Start Puzzle", [this] { ClickStartChallenge(); });
    ReplaceConfirm = std::make_unique<ConfirmLayer>(this, root, "ChallengePanel/ClickReplace", ReplaceGameTexts());
}

void ChallengePanel::Show(const PanelArg& arg) {
    // Marks are worked out at each show, before the panel is switched on, because progress may
    // have changed since the last one.
    Init();
    BasePanel::Show(arg);
}

void ChallengePanel::Hide() {
    // While the question is open, Hide only dismisses it and the list stays.
    if (ReplaceConfirm && ReplaceConfirm->IsOpen()) {
        ReplaceConfirm->Cancel();
        return;
    }
    BasePanel::Hide();
    Panels().Show(PanelType::HomePanel, {});
}

// Swaps the solved mark on the tile against the not-solved face inside the selection frame;
// selection and lock stay as they are.
void ChallengePanel::FinishChallengeItem(eng::Node* btn, bool finish) {
    if (!btn) return;
    btn->GetChild(2)->SetActive(finish);
    btn->GetChild(1)->GetChild(0)->SetActive(!finish);
}

// Marks and counts come first, then the selection, then the locks, which need both counts.
// OneMoveOpen and TwoMoveRun repeat the counting for IsOpen, so a changed rule must be changed
// there too.
void ChallengePanel::Init() {
    int solvedCount = 0;
    for (int i = 0; i < 10; ++i) {
        eng::Node* btn = Challenge1MoveBtn[static_cast<size_t>(i)];
        FinishChallengeItem(btn, false);
        if (Solved(Players(), 100 + i)) {
            FinishChallengeItem(btn, true);
            ++solvedCount;
        } else if (i >= 4) {
            // Gaps among the first four don't stop the count; from the fifth tile on, the first
            // unsolved one does. With 100 to 105 solved and 106 not, the count ends at 6.
            break;
        }
    }
    int run = 0;
    for (; run < 10; ++run) {
        eng::Node* btn = Challenge2MoveBtn[static_cast<size_t>(run)];
        FinishChallengeItem(btn, false);
        if (!Solved(Players(), 200 + run)) break;
        FinishChallengeItem(btn, true);
    }
    // The list opens on the first puzzle still to solve; with every open
    // one solved the last selection stays.
    if (const int next = FirstUnsolvedOpen(Players())) selectIndex = next;
    ClickItem(selectIndex);
    // One more than the solved count is open, at least 5 and at most 10: 0 solved gives 5, 6 give
    // 7, 9 and 10 both give 10.
    const int open = std::clamp(solvedCount + 1, 5, 10);
    Unlock1MoveItem(open, true);
    Unlock2MoveItem(open, std::min(run, 10), true);

    if (progress_) {
        progress_->text()->text = Language().GetFromFile(
            "Screens", "Puzzles.Progress", "Solved {0} of {1}",
            {std::to_string(Players().GetChallengeFinished()),
             std::to_string(Config::Challenge1MoveCount + Config::Challenge2MoveCount)});
    }
}

// Child 3 is the lock, so with unlock true the tiles from index on are covered and those before it
// freed: index 7 leaves 0 to 6 open. Passing false turns this round.
void ChallengePanel::Unlock1MoveItem(int index, bool unlock) {
    for (int i = 0; i < 10; ++i) {
        eng::Node* btn = Challenge1MoveBtn[static_cast<size_t>(i)];
        if (btn) btn->GetChild(3)->SetActive(i >= index ? unlock : !unlock);
    }
}

// index1 is the open count of the first row, index2 the unbroken solved run of the second. With
// unlock true the whole row is locked first, so the early return leaves it locked.
void ChallengePanel::Unlock2MoveItem(int index1, int index2, bool unlock) {
    for (eng::Node* btn : Challenge2MoveBtn)
        if (btn) btn->GetChild(3)->SetActive(unlock);
    if (index1 != 10) return;
    if (index2 != 0) {
        // The solved run and the next puzzle are freed: index2 = 3 frees tiles 0 to 3. The cap at
        // 10 keeps a finished row inside the array.
        for (int i = 0; i < std::min(index2 + 1, 10); ++i) Challenge2MoveBtn[static_cast<size_t>(i)]->GetChild(3)->SetActive(!unlock);
    } else if (Solved(Players(), 109)) {
        // With nothing solved in this row its first tile also needs puzzle 109, because nine
        // solved puzzles already make index1 10.
        Challenge2MoveBtn[0]->GetChild(3)->SetActive(!unlock);
    }
}

// Clears the selected look from both rows before marking one tile, so that at most one is shown as
// chosen. Init also calls it to restore the selection.
void ChallengePanel::ClickItem(int index) {
    selectIndex = index;
    for (auto* row : {&Challenge1MoveBtn, &Challenge2MoveBtn}) {
        for (eng::Node* btn : *row) {
            if (!btn) continue;
            btn->GetChild(1)->SetActive(false);
            btn->GetChild(2)->GetChild(0)->SetActive(true);
            btn->GetChild(2)->GetChild(1)->SetActive(false);
        }
    }
    const int pos = index < 200 ? index - 100 : index - 200;
    if (pos < 0 || pos >= 10) return;
    eng::Node* btn = (index < 200 ? Challenge1MoveBtn : Challenge2MoveBtn)[static_cast<size_t>(pos)];
    if (!btn) return;
    btn->GetChild(1)->SetActive(true);
    btn->GetChild(2)->GetChild(0)->SetActive(false);
    btn->GetChild(2)->GetChild(1)->SetActive(true);
}

void ChallengePanel::ClickStartChallenge() {
    // A saved unfinished game would be thrown away (and stays counted as
    // lost): the player says so first.
    if (Data().CanRestore && ReplaceConfirm && !ReplaceConfirm->TakeConfirmed()) {
        // On agreement the callback enters this method again, and TakeConfirmed then has to return
        // true for the start to go on.
        ReplaceConfirm->Ask([this] { ClickStartChallenge(); });
        return;
    }
    // The base Hide is called because the panel's own would open the home screen. The list closes
    // only if the game started.
    if (LoadLocalChallenge(selectIndex)) BasePanel::Hide();
}

bool ChallengePanel::LoadLocalChallenge(int index) {
    // 203 gives ChallengeData/2/3 and 100 gives ChallengeData/1/0; the number shown on the tile is
    // not used.
    const std::string path = "ChallengeData/" + std::to_string(index / 100) + "/" + std::to_string(index % 100);
    auto text = eng::Resources::LoadText(path);
    auto& lang = Language();
    if (!text) {
        eng::Log::Error("Load text error in : " + path);
        Panels().Show(
            PanelType::AlertPanel,
            lang.GetFromFile("Screens", "Puzzles.Missing", "This puzzle is missing from the game's files."));
        return false;
    }
    // A damaged puzzle is refused with the reason before anything changes;
    // the list stays open.
    if (std::string problem = BoardUIMng::PuzzleProblem(*text); !problem.empty()) {
        eng::Log::Error("puzzle " + path + " refused: " + problem);
        Panels().Show(
            PanelType::AlertPanel,
            lang.GetFromFile("Screens", "Puzzles.Bad", "This puzzle cannot be started:\n{0}", {problem}));
        return false;
    }
    GameData& data = Data();
    data.ChallengeID = index;
    data.ChallengeMovecount = index / 100;
    return game_.StartChallengeGame(*text);
}

namespace {

// The open count of the mate-in-one row and the unbroken run of solved
// mate-in-two puzzles, counted as Init() counts them.
int OneMoveOpen(const PlayerData& players) {
    int solved = 0;
    for (int i = 0; i < 10; ++i) {
        if (Solved(players, 100 + i)) ++solved;
        else if (i >= 4) break;
    }
    return std::clamp(solved + 1, 5, 10);
}

int TwoMoveRun(const PlayerData& players) {
    int run = 0;
    while (run < 10 && Solved(players, 200 + run)) ++run;
    return run;
}

}  // namespace

bool ChallengePanel::IsOpen(const PlayerData& players, int id) {
    const int open = OneMoveOpen(players);
    if (id >= 100 && id < 110) return id - 100 < open;
    // Ids outside both rows are refused, and the second row stays closed until the first is open
    // to its last tile.
    if (id < 200 || id >= 210 || open != 10) return false;
    const int run = TwoMoveRun(players);
    if (run != 0) return id - 200 < std::min(run + 1, 10);
    return id == 200 && Solved(players, 109);
}

// The lower row is searched first, so a gap there comes before the second row: with 102 unsolved
// and all others solved, 102 is returned.
int ChallengePanel::FirstUnsolvedOpen(const PlayerData& players) {
    for (int base : {100, 200})
        for (int id = base; id < base + 10; ++id)
            if (IsOpen(players, id) && !Solved(players, id)) return id;
    return 0;
}

// These three queries read the marks as last drawn, not the player data, and answer false for a
// null tile.
bool ChallengePanel::IsLocked(const eng::Node* btn) { return btn && btn->GetChild(3)->activeSelf(); }

bool ChallengePanel::ShowsSolved(const eng::Node* btn) { return btn && btn->GetChild(2)->activeSelf(); }

bool ChallengePanel::IsSelected(const eng::Node* btn) { return btn && btn->GetChild(1)->activeSelf(); }
