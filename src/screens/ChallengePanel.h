#pragma once
// The puzzle list: ten mate-in-one and ten mate-in-two puzzles as numbered
// tiles; solved ones marked, the ones not yet reached locked, one selected.
//
// Each tile keeps its marks by child position: 1 the selection frame (its
// child 0 the not-solved mark), 2 the solved mark (child 0 normal, child 1
// selected look), 3 the lock (it covers the tile and swallows taps).
#include <array>
#include <memory>

#include "panelcore/BasePanel.h"
#include "panelcore/ConfirmLayer.h"

namespace eng {
class Node;
}

class GameActions;
class PlayerData;

class ChallengePanel : public BasePanel {
public:
    explicit ChallengePanel(GameActions& game);

    void Awake() override;
    void Show(const PanelArg& arg) override;
    void Hide() override;

    void Init();
    static void FinishChallengeItem(eng::Node* btn, bool finish);
    void ClickItem(int index);
    void Unlock1MoveItem(int index, bool unlock);
    void Unlock2MoveItem(int index1, int index2, bool unlock);
    void ClickStartChallenge();
    // False (and the error "Load text error in : <path>") when the puzzle's
    // resource is missing.
    [[nodiscard]] bool LoadLocalChallenge(int index);

    std::array<eng::Node*, 10> Challenge1MoveBtn{};
    std::array<eng::Node*, 10> Challenge2MoveBtn{};
    int selectIndex = 100;

    // Whether puzzle id is open now, by the rules Init() locks the tiles by
    // (from the puzzle progress alone, no tile needed).
    static bool IsOpen(const PlayerData& players, int id);
    // The first puzzle, in list order, that is open and not solved; 0 when
    // every open puzzle is solved.
    static int FirstUnsolvedOpen(const PlayerData& players);

    // Tile state for tests and the look: locked / solved mark shown / selected.
    static bool IsLocked(const eng::Node* btn);
    static bool ShowsSolved(const eng::Node* btn);
    static bool IsSelected(const eng::Node* btn);

    // The question before the puzzle replaces a saved unfinished game.
    std::unique_ptr<ConfirmLayer> ReplaceConfirm;

private:
    eng::Node* progress_ = nullptr;
    GameActions& game_;  // the game page, asked to start, save and review games
};
