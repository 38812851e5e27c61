#pragma once
// The puzzle trainer: the player's puzzle rating with its deviation and
// streak, a board turned to the solver on which the puzzle is played (the
// opponent's replies slide in), Hint, Retry, Show Solution and Next, the
// puzzle of the day, a theme filter, and the last twenty attempts with the
// rating graph. The logic is TrainerModel's; the progress is saved after
// every attempt.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Task.h"
#include "panelcore/BasePanel.h"
#include "rules/Move.h"

namespace eng {
class Node;
}
class AudioMng;
class TrainerAttempt;
class TrainerModel;

class TrainerPanel : public BasePanel {
public:
    enum class State { Empty, Solving, Replying, Wrong, Solved, Failed, Showing };

    // audio: the game page's sound player (none: silent).
    explicit TrainerPanel(AudioMng* audio);
    ~TrainerPanel() override;

    void Awake() override;
    void Show(const PanelArg& arg) override;
    void Hide() override;

    void ClickCell(const std::string& square);
    void ClickHint();
    void ClickRetry();
    void ClickSolution();
    void ClickNext();
    void ClickDaily();
    void ClickThemes();
    void ClickTheme(const std::string& theme);  // "all" for every theme
    void ClickHistory();
    void ClickCloseOverlay();
    void ClickPromotion(char kind);

    // Puts the puzzle with that id on the board (scripts); false when the
    // set has no such puzzle.
    bool OpenPuzzle(const std::string& id);

    // What scripts and tests read.
    State CurrentState() const { return state_; }
    std::string StateName() const;
    const TrainerAttempt* Attempt() const { return attempt_.get(); }
    TrainerModel* Model() const { return model_.get(); }
    bool Rotated() const { return rotated_; }
    bool IsDaily() const { return daily_; }
    bool Rated() const { return rated_; }
    const std::string& HintSquare() const { return hint_; }
    const std::optional<std::string>& Selected() const { return selected_; }
    std::string StatusText() const;

private:
    AudioMng* audio_;
    void EnsureModel();
    void StartPuzzle(int index, bool daily);
    void Present();
    void PlaceAll();
    void PlacePiece(eng::Node* piece, int boardIndex, char kind, bool white);
    eng::Node* PieceOn(int boardIndex) const;
    void Slide(const Move& move, float seconds);
    void Recolour();
    void UpdateTexts();
    void UpdateButtons();
    void Finish(bool solved);
    void RecordFailure();
    void PlayMove(const std::string& coordinate);
    void BuildOverlays();
    void FillHistory();
    eng::Node* CellNode(int boardIndex) const;
    eng::Vec2 CellTopLeft(int boardIndex) const;
    eng::Task AfterRightMove();
    eng::Task AfterWrongMove();
    eng::Task PlaySolution();

    std::unique_ptr<TrainerModel> model_;
    std::unique_ptr<TrainerAttempt> attempt_;
    int index_ = -1;
    bool daily_ = false;
    bool rated_ = false;  // the attempt's result is in the record
    bool practice_ = false;  // a daily puzzle tried before today: it moves no rating
    State state_ = State::Empty;
    bool rotated_ = false;
    std::string hint_;
    std::string status_;  // the status line's key
    std::string ratingChange_;
    std::optional<std::string> selected_;
    std::vector<std::string> targets_;
    std::string pendingPromotion_;  // "e7e8" while the chooser is open
    std::optional<std::pair<int, int>> lastMove_;

    eng::Node* board_ = nullptr;
    eng::Node* boardImage_ = nullptr;
    std::array<eng::Node*, 64> cells_{};
    std::array<eng::Node*, 64> marks_{};
    std::vector<eng::Node*> coordinates_;
    std::array<eng::Node*, 32> pieces_{};
    eng::Node* rating_ = nullptr;
    eng::Node* deviation_ = nullptr;
    eng::Node* streak_ = nullptr;
    eng::Node* status_node_ = nullptr;
    eng::Node* info_ = nullptr;
    eng::Node* hintBtn_ = nullptr;
    eng::Node* retryBtn_ = nullptr;
    eng::Node* solutionBtn_ = nullptr;
    eng::Node* nextBtn_ = nullptr;
    eng::Node* dailyBtn_ = nullptr;
    eng::Node* themesBtn_ = nullptr;
    eng::Node* themeOverlay_ = nullptr;
    eng::Node* historyOverlay_ = nullptr;
    eng::Node* promotionOverlay_ = nullptr;
    std::vector<eng::Node*> historyRows_;
    eng::Node* graph_ = nullptr;
    std::vector<eng::Node*> graphDots_;
    std::vector<eng::Node*> graphPoints_;
};
