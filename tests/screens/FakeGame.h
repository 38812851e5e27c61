/*
 * Records requests as text and returns preset answers, so a screen can be tested without a running
 * game. Operations that act go through Ask, which appends one line to a shared list in call order;
 * the const queries leave no line. A test sets the answers before it presses anything and reads
 * the list afterwards. A refusable operation is written down even when the answer is no.
 */
#pragma once
// A stand-in for the game page that the screens ask: it writes down each
// operation asked, with its arguments, and answers what the test sets.
#include <optional>
#include <string>
#include <vector>

#include "game/GameActions.h"
#include "game/GameReview.h"
#include "storage/MyGames.h"

class FakeGame : public GameActions {
public:
    // The engine is needed only to build the review object, which Review hands out by reference.
    explicit FakeGame(ChessMng& chess) : review_(chess) {}

    // What was asked, in order: "StartNewGame(3,white,1,1,one player)", "SaveSettings", ...
    std::vector<std::string> asked;
    // The answers of the operations that can be refused, and of the queries.
    bool accepts = true;
    // One switch answers three queries, so a test cannot allow resigning while forbidding the
    // board flip.
    bool inGame = false;  // CanResign, CanFlipBoard, CanReviewUnderWay
    std::optional<GameEndInfo> end;

    // IsInit turns true only after this call, so a test can tell whether a screen started the
    // page.
    void Init() override { Ask("Init"); initDone_ = true; }
    bool IsInit() const override { return initDone_; }
    void ChangeTheme() override { Ask("ChangeTheme"); }
    void RefreshTexts() override { Ask("RefreshTexts"); }
    bool CanFlipBoard() const override { return inGame; }
    void FlipBoard() override { Ask("FlipBoard"); }

    void StartNewGame(int dif, bool isWhite, int timer, int addTime, bool isOnePlayer) override {
        Ask("StartNewGame(" + std::to_string(dif) + (isWhite ? ",white," : ",black,") + std::to_string(timer) + "," +
            std::to_string(addTime) + (isOnePlayer ? ",one player)" : ",two players)"));
    }
    bool StartCustomizedGame(const std::string& fen, const std::vector<Move>& moves) override {
        Ask("StartCustomizedGame(" + fen + "," + std::to_string(moves.size()) + " moves)");
        return accepts;
    }
    bool StartPositionGame(const std::string& fen, const std::vector<Move>& moves, bool isOnePlayer, int dif,
                           bool isWhite) override {
        // Level and colour are written only for a one-player game, for example
        // "StartPositionGame(<fen>,0 moves,level 3,white)". With two players they are dropped, so
        // the values passed do not show in the list.
        Ask("StartPositionGame(" + fen + "," + std::to_string(moves.size()) + " moves," +
            (isOnePlayer ? "level " + std::to_string(dif) + (isWhite ? ",white)" : ",black)") : "two players)"));
        return accepts;
    }
    bool StartChallengeGame(const std::string& fen) override {
        Ask("StartChallengeGame(" + fen + ")");
        return accepts;
    }
    bool LoadGame() override {
        Ask("LoadGame");
        return accepts;
    }

    void StartDataSave() override { Ask("StartDataSave"); }
    void SaveSettings() override { Ask("SaveSettings"); }
    // Returned by reference, so the text has to be a member that lives as long as the object.
    const std::string& LastSaveError() const override { return saveError_; }

    bool Busy() const override { return false; }
    bool CanResign() const override { return inGame; }
    void Resign() override { Ask("Resign"); }

    std::optional<GameEndInfo> EndInfo() const override { return end; }
    void StartReview() override { Ask("StartReview"); }
    bool Reviewing() const override { return false; }
    const GameReview& Review() const override { return review_; }
    bool CanReviewUnderWay() const override { return inGame; }
    void ReviewGameUnderWay() override { Ask("ReviewGameUnderWay"); }
    void ShowSolution() override { Ask("ShowSolution"); }
    bool ReviewKeptGame(const MyGame& game) override {
        // Only the start position and the number of moves are recorded; two games that differ in
        // the moves alone give the same line.
        Ask("ReviewKeptGame(" + game.startFen + "," + std::to_string(game.moves.size()) + " moves)");
        return accepts;
    }

private:
    void Ask(std::string what) { asked.push_back(std::move(what)); }
    GameReview review_;
    bool initDone_ = false;
    std::string saveError_;
};
