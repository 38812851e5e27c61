#pragma once
#include <memory>
// The new-game setup screen, once for one-player games (colour, difficulty,
// clock, increment) and once for two-player games (piece flipping, clock,
// increment). The choices come from GameData each time it opens and are
// stored there when the game starts; back forgets them.
#include <array>
#include <string>
#include <vector>

#include "panelcore/BasePanel.h"
#include "panelcore/ConfirmLayer.h"

namespace eng {
class Node;
}

class GameActions;

class StartPanel : public BasePanel {
public:
    StartPanel(GameActions& game, bool isOnePlayer);

    void Awake() override;
    void Show(const PanelArg& args) override;
    void Hide() override;

    void Init();
    void UpdateUserIcon();
    void UpdateBtnUI(int set, int index);
    void UpdateColor(bool isWhite);
    void ShowAddTimeSelect(bool show);

    void SetColor();
    void SetColorRandom();
    void SetDifficult(int num);
    void SetTimer(int num);
    void SetAddTime(int num);
    void SetFlip(bool isFlip);
    void SetAcrossTable(bool on);
    void ClickBack() { Hide(); }
    void ClickPvEStart();
    void ClickPvPStart();

    const bool IsOnePlayer;
    int difficult = 3;
    int timer = 1;
    int addTime = 1;
    bool playerColor = true;
    bool flipUI = true;
    bool acrossTable = false;  // two players facing each other across the phone

    std::vector<eng::Node*> IsFlipBtns;
    std::vector<eng::Node*> AcrossTableBtns;
    std::vector<eng::Node*> DifficultBtns;
    std::vector<eng::Node*> TimerBtns;
    std::vector<eng::Node*> AddTimeBtns;
    std::array<std::vector<eng::Node*>*, 5> SettingList{};
    eng::Node* whiteIcon = nullptr;
    eng::Node* blackIcon = nullptr;
    eng::Node* randomIcon = nullptr;
    bool randomColor = false;
    eng::Node* AddTimeTransform = nullptr;
    std::vector<eng::Node*> WhiteIconImage;
    std::vector<eng::Node*> BlackIconImage;

    // The question before the new game replaces a saved unfinished one.
    std::unique_ptr<ConfirmLayer> ReplaceConfirm;

private:
    // A row of equal choice segments; the marks go into `marks`.
    // The chosen segment's caption node is named chosenName. notes (keys of
    // the screens' language file) add a third, smaller line under the
    // sub-captions: the level's measured strength.
    void ChoiceRow(eng::Node* parent, float y, const std::string& chosenName, const std::vector<std::string>& names,
                   const std::vector<std::pair<std::string, std::string>>& captions,
                   const std::vector<std::string>& subCaptions, std::vector<eng::Node*>& marks,
                   const std::vector<std::function<void()>>& handlers, const std::vector<std::string>& notes = {});
    // The parts of the card, from the top; each answers the y under it.
    float Heading(eng::Node* card, float y, const std::string& key, const std::string& fallback);
    float ColorRow(eng::Node* card, float y);
    float DifficultyRow(eng::Node* card, float y);
    float FlipRow(eng::Node* card, float y);
    float AcrossTableRow(eng::Node* card, float y);
    float ClockRow(eng::Node* card, float y);
    void IncrementRow(eng::Node* card, float y);
    // The captions of choices 2 to 5 of a row (both looks, the chosen one's
    // caption at `chosen`), from a pattern of the screens' file and a number.
    void NumberCaptions(eng::Node* row, const std::vector<std::string>& names, const std::string& chosen,
                        const std::string& key, const std::string& pattern, int (*number)(int choice));
    // The height of a row ChoiceRow makes.
    static float ChoiceRowHeight(bool subCaptions, bool notes) { return notes ? 156 : subCaptions ? 104 : 88; }
    eng::Node* card_ = nullptr;
    float cardHeightShort_ = 0, cardHeightLong_ = 0;
    std::string Owner() const { return IsOnePlayer ? "PvEstartPanel" : "PvPstartPanel"; }
    GameActions& game_;  // the game page, asked to start, save and review games
};
