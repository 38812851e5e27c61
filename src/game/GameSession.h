#pragma once
// The game as a record, without the page that shows it: which kind of game
// runs and how it started, whether it is in the statistics, the clocks, the
// captured-piece counts, how it ended and what a save writes. It holds no
// scene node and needs no engine: the board view (BoardUIMng) asks it and
// draws what it says, and its tests drive it on its own.
//
// It works on the rules engine, the settings and saved-game record and the
// statistics record handed to it (the process's own ones by default).
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rules/Move.h"
#include "storage/GameEndInfo.h"
#include "storage/MyGames.h"
#include "storage/PlayerData.h"

namespace eng {
class KeyValueStore;
}
class ChessMng;
class GameData;
class PlayerData;

class GameSession {
public:
    // On a rules engine, the records and the store they are written to (the
    // application context's in the game), which outlive the session.
    GameSession(ChessMng& chess, GameData& data, PlayerData& players, eng::KeyValueStore& store);

    ChessMng& Chess() const { return *chess_; }
    GameData& Data() const { return *data_; }
    PlayerData& Players() const { return *players_; }

    // ---- starting a game of each kind ----
    // The record's part of a start; the caller has stopped any search and lays
    // the board out afterwards. A new game from the opening position: level,
    // colour, clock and increment settings (clamped to 1..5), counted.
    void BeginNewGame(int dif, bool isWhite, int timer, int addTime, bool isOnePlayer);
    // A two-player game without clocks from fen, not counted. False (an error
    // line, the record's settings already changed) when the rules engine
    // refuses the position; the caller checked it with CheckFenValid.
    bool BeginCustomizedGame(const std::string& fen);
    // "Play from here": a game from a position (a review's, the clipboard's),
    // against the computer at level dif with the player on the side isWhite,
    // or of two players. Saved and resumed like any other game, but never
    // counted in the statistics (the store's kUncountedKey says so across a
    // resume). False, nothing changed, when the engine refuses fen.
    bool BeginPositionGame(const std::string& fen, bool isOnePlayer, int dif, bool isWhite);
    static constexpr const char* kUncountedKey = "UncountedGame";
    // Whether the result of the game under way goes into the statistics.
    bool Counted() const { return !uncounted_; }
    // Whether moves (a game read in) can be played one after another from
    // fen; tried on an engine of its own, so a game that does not replay
    // changes nothing. The first move that cannot be played is logged.
    static bool MovesReplay(const std::string& fen, const std::vector<Move>& moves);
    // Plays moves (checked with MovesReplay) on the rules engine as if they
    // had been played in this game; played(m) runs after each one, with the
    // engine standing after it (so the log can write its text).
    void ReplayMoves(const std::vector<Move>& moves, const std::function<void(const Move&)>& played);
    // The captured-piece counts that moves make (after the board was laid out,
    // which clears them).
    void CountCapturedBy(const std::vector<Move>& moves);
    // A puzzle from fen (ChallengeID and ChallengeMovecount set by the caller),
    // counted. False, with an error line, when the position is refused.
    bool BeginChallengeGame(const std::string& fen);
    // A resumed game: it was counted when it first started. Its stored clocks
    // are brought into range (BringClocksIntoRange).
    void BeginResumedGame();
    // Clocks that play cannot have made (not a number, run out, more than the
    // start and an increment a move) are set to the clock choice's start, or
    // to that most, with an error line each.
    void BringClocksIntoRange();
    // Forgets how the last game ended.
    void ForgetEnd() { endInfo_.reset(); }

    // ---- statistics across a save ----
    // A save at the starting position ends the game: it leaves the statistics.
    void UncountAtSave();
    // After a pause, a game that goes on after such a save is counted again.
    void RecountAfterPause();

    // ---- clocks ----
    // The clock of the side to move (white when white) loses deltaTime.
    void RunClock(bool white, float deltaTime);
    // Whether either clock has run out; both are then held at zero.
    bool ClockRanOut();
    // The increment given (add) to the side that just moved, or taken back
    // (not add) from the side to move; nothing without clocks. Answers the
    // side whose clock changed.
    std::optional<bool> AdjustClock(bool add);
    // The computer's budget for a move of white (or black): its clock / 30
    // plus the increment.
    float BudgetSeconds(bool white) const;
    bool HasClocks() const;

    // ---- end of game ----
    // After a move: whether the game has ended by the rules (mate, stalemate,
    // insufficient material, threefold repetition, fifty moves, a puzzle not
    // solved in its moves), with the result counted in the statistics and the
    // puzzle progress. Nothing (and nothing counted) while it goes on.
    std::optional<GameEndInfo> JudgeEnd();
    // A clock ran out: counted like a mate of the side to move.
    void CountTimeOut();
    // Whether the game may be given up now: a game being played, not a puzzle.
    bool CanResign() const;
    // Gives the game up: the player against the computer, or the side to move
    // in a game of two players (GameData::ResigningSide). Counted as a loss
    // for the player against the computer. Answers the side that resigned.
    bool Resign();
    // Whether the board may be turned by hand: two players with the pieces
    // not turning, in a game being played.
    bool CanFlipBoard() const;
    // The game ended with info: remembered, no longer resumable, put first
    // in My games, and the records written to the store at once, so that a
    // killed application keeps the result and does not offer the finished
    // game again. Answers
    // what WriteRecords answers.
    std::string RecordEnd(GameEndInfo info);
    // Writes the settings and saved-game record, the statistics record and
    // the store. Empty when all were written, else why not (what was stored
    // before is kept).
    std::string WriteRecords();
    // A take-back of a game that has just ended: it is played again and its
    // counted result is taken out of the statistics and the puzzle progress
    // (they are as they were before the end), so that its next end counts
    // it once. False when the game had not ended.
    bool ReopenAfterEnd();
    // The game as My games kept it at its last end (until it is played on).
    const std::optional<MyGame>& RecordedGame() const { return recordedGame_; }
    // How the game ended, while it stands ended.
    std::optional<GameEndInfo> EndInfo() const;

    // ---- after the end ----
    // A finished game looked back on: it stays over and is not offered for
    // resuming (a save made while it was played had made it resumable).
    void BeginReview();
    // A failed puzzle's solution: the puzzle's start position on the rules
    // engine while the game stays over, so nothing is counted or saved as
    // resumable. False, with an error line, when fen is refused.
    bool BeginSolution(const std::string& fen);

    // ---- captured pieces ----
    // Counts of captured pieces by colour-cased letter, in order of first entry.
    const std::vector<std::pair<char, int>>& CapturedPieceDict() const { return captured_; }
    void ClearCaptured() { captured_.clear(); }
    // One more (delta 1) or one fewer (delta -1) captured piece of letter.
    void CountCaptured(char letter, int delta);
    // The count of letter, 0 when none was captured.
    int CapturedCount(char letter) const;
    // "Q|1-p|2" into the record while a game is played.
    void SaveCapturedDict();
    // The counts from the record; entries that cannot be read are skipped
    // with an error line.
    void LoadCapturedDict();

private:
    ChessMng* chess_;
    GameData* data_;
    PlayerData* players_;
    eng::KeyValueStore* store_;
    // Whether the running game is in the statistics (a game from the
    // clipboard is not), and whether a save at the starting position took it
    // off them: a game that goes on after that pause is counted again.
    // The statistics and puzzle progress as they were before the result of
    // this game was counted; kept until the next start.
    std::optional<PlayerData> recordsBeforeResult_;
    void KeepRecordsBeforeResult();
    bool gameCounted_ = false;
    bool uncounted_ = false;  // a game from a position: no statistics
    void SetUncounted(bool uncounted);
    void Count(GameEndInfo info);
    bool uncountedBySave_ = false;
    std::optional<GameEndInfo> endInfo_;
    // The game as My games kept it at its end, until it is played on.
    std::optional<MyGame> recordedGame_;
    std::vector<std::pair<char, int>> captured_;
};
