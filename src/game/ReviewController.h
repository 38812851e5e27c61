#pragma once
// Looking back over a game on the page: the review bar with its steps and
// ways out, the move log's rows as buttons that jump to their move, the
// board at the move chosen, the keyboard's arrows, a failed puzzle's
// solution played on the board, and a game kept in My games opened in the
// review. The game looked at is the record GameReview; the board is drawn
// by the view and the strips.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Task.h"
#include "game/BoardNodes.h"
#include "game/GameReview.h"
#include "rules/Move.h"
#include "storage/MyGames.h"

class AppContext;
class BoardView;
class ChessMng;
class GameData;
class LanguageService;
class GamePageMng;
class GameSession;
class PanelUIMng;
class PlayerStrips;
class SaveScheduler;
class TurnController;

class ReviewController {
public:
    // What the review asks of the game controller: whether the board is set
    // up, setting it up, and the bar's ways on to a new game (with the
    // settings of the game reviewed) and to the puzzle again.
    struct GameStarts {
        std::function<bool()> isInit;
        std::function<void()> init;
        std::function<void(int dif, bool isWhite, int timer, int addTime, bool isOnePlayer)> newGame;
        std::function<bool(const std::string& fen)> puzzle;
    };

    // host runs the solution's frame task. All outlive the controller.
    ReviewController(eng::SceneObject& host, const BoardNodes& nodes, AppContext& context, GameSession& session,
                     BoardView& view, PlayerStrips& strips, TurnController& turns, SaveScheduler& saves,
                     GameStarts starts);
    void SetPage(GamePageMng* page) { page_ = page; }
    void SetPanels(PanelUIMng* panels) { panels_ = panels; }

    // Binds the bar's buttons (once, when the board is set up).
    void BindBar();
    // The keyboard's arrows, Home and End step through the review as the
    // bar's buttons do, while a tap could reach those buttons.
    void ReviewKeys();

    // ---- starting and ending ----
    void StartReview();
    void StopReview();
    bool CanReviewUnderWay() const;
    void ReviewGameUnderWay();
    bool Reviewing() const;
    bool SolutionPlaying() const;
    void ShowSolution();
    bool ReviewKeptGame(const MyGame& game);
    // The game kept in My games that the review shows, if it is one.
    const std::optional<MyGame>& KeptGame() const { return keptGame_; }

    // ---- what is shown ----
    void ReviewShow(int ply);
    const GameReview& Review() const { return review_; }
    std::optional<int> ReviewRow() const;
    // Runs redraw (of pictures read from the engine's history) with the
    // whole game on the engine, then shows the move shown before again.
    void RedrawWholeGame(const std::function<void()>& redraw);

    // ---- the bar's buttons ("GameReview/ClickStart" ...; Share is the game
    // reviewed, My Games the list it came from) ----
    void ClickReviewStart();
    void ClickReviewBack();
    void ClickReviewForward();
    void ClickReviewEnd();
    void ClickReviewNewGame();
    void ClickReviewHome();
    void ClickReviewRetry();
    void ClickReviewPuzzleList();
    void ClickReviewShare();
    void ClickReviewMyGames();

private:
    eng::Task PlaySolution(std::vector<Move> line);
    // The bar, the log's rows as buttons and the final position of the game
    // review_ has begun on.
    void EnterReview();
    void ShowReviewBar(bool shown);
    void MarkReviewRow();
    void ClearReviewRows();
    GamePageMng& Page() const;
    PanelUIMng& Panels() const;
    ChessMng& Chess() const;
    GameData& Data() const;
    LanguageService& Language() const;
    // A text of the language file "UI".
    std::string UiText(const std::string& key, const std::string& fallback) const;

    eng::SceneObject* host_;
    const BoardNodes* nodes_;
    AppContext* context_;
    GameSession* session_;
    BoardView* view_;
    PlayerStrips* strips_;
    TurnController* turns_;
    SaveScheduler* saves_;
    GameStarts starts_;
    GamePageMng* page_ = nullptr;
    PanelUIMng* panels_ = nullptr;
    // The game looked at, the buttons laid over the log's rows, and the row
    // highlighted with the colour its text had before.
    GameReview review_;
    std::optional<MyGame> keptGame_;
    std::vector<eng::Node*> reviewRowButtons_;
    int markedRow_ = -1;
    eng::Color markedRowColor_{};
    eng::TaskHandle solutionTask_;
};
