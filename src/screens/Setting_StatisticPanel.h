#pragma once
// The statistics: a one-player summary, one folding section per difficulty,
// then two-player games and puzzles. The game in progress is kept out of the
// figures (it was counted when it started).
#include <array>
#include <string>

#include "panelcore/BasePanel.h"

namespace eng {
class Node;
}
class PlayerData;

class Setting_StatisticPanel : public BasePanel {
public:
    Setting_StatisticPanel();

    static constexpr int itemHeight = 250;

    void Awake() override;
    void Show(const PanelArg& args) override;

    void Init();
    void InitUiText();
    void InitStatistics();
    void ClickLevel(int index);
    void ResetData();

    // "{0} ({1:0%})": the count and the share as a whole percentage.
    static std::string WithShare(int count, double share);
    // Total, won, drawn, lost as shown, for a total T, won W, drawn D and the
    // running-game adjustment k.
    static std::array<std::string, 4> Figures(int T, int W, int D, int k);

    std::array<bool, 5> IsLevelOpen{};
    std::array<eng::Node*, 5> LevelItem{};
    eng::Node* TwoPlayerItem = nullptr;
    eng::Node* ChallengeItem = nullptr;
    eng::Node* ContentRect = nullptr;
    PlayerData* playerData = nullptr;
    std::array<eng::Node*, 5> DifficulText{};
    std::array<eng::Node*, 5> P1TotalData{};
    std::array<eng::Node*, 5> P1LvTotalGame{}, P1LvWin{}, P1LvDrawn{}, P1LvLost{}, P1LvWinStreak{};
    eng::Node* P2TotalGames = nullptr;
    eng::Node* ChallengeTotalGames = nullptr;
    eng::Node* ChallengeFinished = nullptr;
    float CurHeight = 2400;
};
