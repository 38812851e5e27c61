#pragma once
// What the screens ask of the game page: starting, resuming and leaving
// games, the choices of the game menu, the review of a finished game and the
// settings that reach the board. The game controller (BoardUIMng) is the one
// implementation in the game; a screen is handed it when it is made, so that
// a test of a screen can hand a stand-in that records what was asked.
#include <optional>
#include <string>
#include <vector>

#include "rules/Move.h"
#include "storage/GameEndInfo.h"

class GameReview;
struct MyGame;

class GameActions {
public:
    virtual ~GameActions() = default;

    // ---- the board ----
    // Builds the board view once (the first home-screen button that needs it);
    // later calls do nothing.
    virtual void Init() = 0;
    virtual bool IsInit() const = 0;
    // The theme in GameData changed: board and pieces are drawn in it.
    virtual void ChangeTheme() = 0;
    // The page's texts in the language of now (after a language choice).
    virtual void RefreshTexts() = 0;
    virtual bool CanFlipBoard() const = 0;
    virtual void FlipBoard() = 0;

    // ---- starting games ----
    virtual void StartNewGame(int dif, bool isWhite, int timer, int addTime, bool isOnePlayer) = 0;
    // A two-player game from fen after moves; false (nothing changed) for a
    // position that cannot be played.
    virtual bool StartCustomizedGame(const std::string& fen, const std::vector<Move>& moves) = 0;
    virtual bool StartPositionGame(const std::string& fen, const std::vector<Move>& moves, bool isOnePlayer, int dif,
                                   bool isWhite) = 0;
    // A puzzle from its position text; false for one that cannot be played.
    virtual bool StartChallengeGame(const std::string& fen) = 0;
    // Resumes the saved game; false when it cannot be read back.
    [[nodiscard]] virtual bool LoadGame() = 0;

    // ---- saving ----
    // Saves the game being left (the game menu's ways out).
    virtual void StartDataSave() = 0;
    // Writes a changed setting to the store at once.
    virtual void SaveSettings() = 0;
    // Why the last write failed; empty after a good one.
    virtual const std::string& LastSaveError() const = 0;

    // ---- the game under way ----
    // A computer turn, a hint or a take-back is in progress.
    virtual bool Busy() const = 0;
    virtual bool CanResign() const = 0;
    virtual void Resign() = 0;

    // ---- the end and the review ----
    // How the game ended, while it stands ended.
    virtual std::optional<GameEndInfo> EndInfo() const = 0;
    virtual void StartReview() = 0;
    virtual bool Reviewing() const = 0;
    virtual const GameReview& Review() const = 0;
    virtual bool CanReviewUnderWay() const = 0;
    virtual void ReviewGameUnderWay() = 0;
    // A failed puzzle's mating line, played on the board.
    virtual void ShowSolution() = 0;
    // A game of My games in the review; false when it does not replay.
    virtual bool ReviewKeptGame(const MyGame& game) = 0;
};
