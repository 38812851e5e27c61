#pragma once
// The player's statistics and puzzle progress. One in use (Instance()): the
// application context reads it from the key-value store entry "PlayerData" at
// start-up and installs it; Save() writes it back. XML order: isFirstGame, launchCount, ChallengeForRestore,
// the four arrays (five elements each, no wrapper), Player2TotalGame,
// ChallengeTotalGame, userID, IsRated. ChallengeData is stored through
// ChallengeForRestore only.
#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "storage/GameEndInfo.h"

class GameData;
struct PositionState;
namespace eng {
class KeyValueStore;
}

// Puzzle number -> solved, enumerated in the order the entries were added.
class ChallengeDictionary {
public:
    using Entry = std::pair<int, bool>;

    bool Contains(int id) const { return Find(id) != nullptr; }
    // The value of id, false when id has no entry.
    bool Get(int id) const;
    // Sets id to value, adding the entry at the end when it is missing.
    void Set(int id, bool value);
    // Adds a new entry; throws std::invalid_argument when id already has one.
    void Add(int id, bool value);
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }
    bool operator==(const ChallengeDictionary&) const = default;

private:
    const Entry* Find(int id) const;
    std::vector<Entry> entries_;
};

class PlayerData {
public:
    static constexpr int LevelCount = 5;
    using LevelCounts = std::array<int, LevelCount>;  // element d - 1 for level d
    // The most a level's count holds: the sums over the five levels, and a
    // level's total minus its won and drawn games, stay within int.
    static constexpr int LevelCountLimit = std::numeric_limits<int>::max() / LevelCount;

    // The installed record; with none installed the process stops with a
    // message (a fault of the start-up, never of input).
    static PlayerData& Instance();
    // Makes record the one Instance() answers (nullptr: none).
    static void Install(PlayerData* record);
    // The record of store's entry "PlayerData": a new record with Init()
    // applied when the entry is empty or unreadable (an error line, the text
    // kept aside in store).
    static PlayerData Read(eng::KeyValueStore& store);
    // Reads the installed record again from store, in place.
    static void Refresh(eng::KeyValueStore& store);

    bool isFirstGame = true;
    int launchCount = 0;
    ChallengeDictionary ChallengeData;  // not stored directly
    std::optional<std::string> ChallengeForRestore;  // progress text "100-1|203-0"
    LevelCounts P1LvTotalGame{};
    LevelCounts P1LvGameWon{};
    LevelCounts P1LvGameDrawn{};
    LevelCounts P1LvWinStreak{};
    int Player2TotalGame = 0;
    int ChallengeTotalGame = 0;
    std::string userID;
    bool IsRated = false;

    void Init();
    // Zeroes every counter (solved puzzles and launchCount stay). Logs the
    // warning "Reset!!!". Nothing is saved here.
    void ResetData();
    // SaveChallengeData(), then the XML text to store's entry "PlayerData".
    // A record that cannot be written leaves the stored entry as it was.
    bool Save(eng::KeyValueStore& store);
    void SaveChallengeData();
    // Adds the entries of ChallengeForRestore to ChallengeData. Throws
    // std::runtime_error on a malformed item or a repeated puzzle number; the
    // entries before the fault are kept.
    void LoadChallengeData();
    // Solved puzzles among the ones the game has (ids 100.. and 200..,
    // PuzzlesPerKind of each).
    int GetChallengeFinished() const;
    static constexpr int PuzzlesPerKind = 10;
    static bool IsPuzzle(int id);
    // One more, held at limit.
    static void Increment(int& count, int limit = std::numeric_limits<int>::max());
    // Brings the counts of each level into agreement, as they are read: none
    // below 0 or above LevelCountLimit, won plus drawn within the total (a
    // total short of them is raised: every result is of a counted game), the
    // win streak within the won games. Each fix is a warning line; true
    // when anything changed.
    bool MakeCountsAgree();
    int Player1TotalGame() const;
    int Player1GameWon() const;
    int Player1GameDrawn() const;
    int Player1WinningStreak() const;
    // Counts the result of a finished one-player game (game tells the mode,
    // difficulty and the human's colour, position the side to move).
    void UpdateStatistics(GameEndInfo info, const GameData& game, const PositionState& position);

    // The counting of games as they start, end and are saved, from game's
    // mode:
    // a game starts: a puzzle raises ChallengeTotalGame, a one-player game
    // P1LvTotalGame at Difficulty - 1, a two-player game Player2TotalGame
    // (a custom game from the clipboard passes countTwoPlayer = false).
    void CountGameStart(const GameData& game, bool countTwoPlayer = true);
    // A game saved at its starting position is taken off its count again
    // (never below 0).
    void UncountGameStart(const GameData& game);
    // The end of a puzzle: solved marks ChallengeData[id]; either way
    // ChallengeTotalGame becomes at least 1.
    void RecordChallengeResult(int id, bool solved);
};
