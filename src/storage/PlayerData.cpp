/*
 * Keeps the player's game counts per level and the puzzle progress, and moves them between memory
 * and the store. Read deserializes the record, rebuilds the puzzle dictionary from its progress
 * text and then repairs counts that contradict each other; Save turns the dictionary back into
 * text before serializing. During play, CountGameStart raises a total first and UpdateStatistics
 * later adds the result, both choosing the level through LevelEntry. Install must come before
 * Instance or Refresh.
 */
#include "storage/PlayerData.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "engine/Invariant.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "storage/GameData.h"
#include "storage/SerializerManager.h"
#include "storage/StoredText.h"

namespace {
PlayerData* g_installed = nullptr;

const char* const kKey = "PlayerData";

int ParseProgressNumber(std::string_view item, std::string_view part) {
    int value = 0;
    // from_chars skips no leading space and accepts no plus sign. Comparing end with the end of
    // the part rejects trailing characters: "12x" would otherwise read as 12. A number too large
    // for int is reported in ec.
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size())
        throw std::runtime_error("Malformed puzzle progress item '" + std::string(item) + "'");
    return value;
}

// Counts stop at the int limit (a store edited by hand may hold it).
int Sum(const PlayerData::LevelCounts& counts) {
    // The 64-bit start value makes the whole addition 64-bit; with an int start it could overflow
    // before the limit is applied.
    const std::int64_t sum = std::accumulate(counts.begin(), counts.end(), std::int64_t{0});
    return static_cast<int>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max()));
}

// The array element of the current game's difficulty, or nothing when the
// difficulty is not a level.
int* LevelEntry(PlayerData::LevelCounts& counts, const GameData& game) {
    int d = game.Difficulty();
    if (d < 1 || d > PlayerData::LevelCount) {
        eng::Log::Error("Difficulty " + std::to_string(d) + " is not a level; the game is not counted");
        return nullptr;
    }
    // Level 3, for example, is element 2. The pointer leads into counts, so callers change the
    // record itself through it.
    return &counts[static_cast<std::size_t>(d - 1)];
}
}  // namespace

// ---- ChallengeDictionary ----------------------------------------------------------

const ChallengeDictionary::Entry* ChallengeDictionary::Find(int id) const {
    for (const Entry& e : entries_)
        if (e.first == id) return &e;
    return nullptr;
}

bool ChallengeDictionary::Get(int id) const {
    const Entry* e = Find(id);
    return e && e->second;
}

void ChallengeDictionary::Set(int id, bool value) {
    for (Entry& e : entries_) {
        if (e.first == id) {
            e.second = value;
            return;
        }
    }
    // New numbers go to the end and existing ones keep their place, so the progress text keeps its
    // order from one save to the next.
    entries_.emplace_back(id, value);
}

void ChallengeDictionary::Add(int id, bool value) {
    if (Contains(id)) throw std::invalid_argument("Puzzle " + std::to_string(id) + " occurs twice in the progress text");
    entries_.emplace_back(id, value);
}

// ---- PlayerData --------------------------------------------------------------------

PlayerData& PlayerData::Instance() {
    if (!g_installed) eng::NoneInstalled("PlayerData");
    return *g_installed;
}

void PlayerData::Install(PlayerData* record) { g_installed = record; }

PlayerData PlayerData::Read(eng::KeyValueStore& store) {
    std::optional<PlayerData> record;
    const std::string text = store.GetString(kKey);
    if (!text.empty()) {
        try {
            int unreadFields = 0;
            std::optional<PlayerData> read = SerializerManager::Deserialize<PlayerData>(text, &unreadFields);
            if (!read) throw std::runtime_error("The stored PlayerData could not be read");
            // Set before the progress text is parsed, so a fault there still leaves record filled:
            // the counts and the puzzles before the fault survive, and Init is not applied. Only a
            // failed Deserialize leaves it empty.
            record = std::move(*read);
            // LoadChallengeData only adds and throws on a repeated number, so it has to start from
            // an empty dictionary.
            record->ChallengeData = ChallengeDictionary();
            if (unreadFields > 0) storage_detail::KeepUnreadableCopy(store, kKey, text);
            record->LoadChallengeData();
        } catch (const std::exception& e) {
            eng::Log::Error(e.what());
            storage_detail::KeepUnreadableCopy(store, kKey, text);
        }
    }
    if (record) {
        // Needed before the record is used: UpdateStatistics and the sums count on values within
        // the limits, and the stored text may hold others.
        record->MakeCountsAgree();
    } else {
        record.emplace();
        record->Init();
    }
    return std::move(*record);
}

void PlayerData::Refresh(eng::KeyValueStore& store) { Instance() = Read(store); }

// ResetData does not touch the puzzle progress, so it is emptied here. Because of that call, a
// first start logs the reset warning as well.
void PlayerData::Init() {
    launchCount = 0;
    userID.clear();
    isFirstGame = true;
    ChallengeData = ChallengeDictionary();
    ResetData();
}

void PlayerData::ResetData() {
    eng::Log::Warning("Reset!!!");
    Player2TotalGame = 0;
    P1LvTotalGame.fill(0);
    P1LvGameWon.fill(0);
    P1LvGameDrawn.fill(0);
    P1LvWinStreak.fill(0);
    ChallengeTotalGame = 0;
}

bool PlayerData::Save(eng::KeyValueStore& store) {
    // Must come before Serialize: the dictionary is stored only through ChallengeForRestore, which
    // would otherwise still hold the progress of the last load or save.
    SaveChallengeData();
    return storage_detail::StoreRecordText(store, kKey, SerializerManager::Serialize(*this));
}

void PlayerData::SaveChallengeData() {
    std::string text;
    // Puzzle 100 solved and 203 unsolved give "100-1|203-0|", from which the last bar is then
    // taken.
    for (const auto& [id, solved] : ChallengeData) {
        text += std::to_string(id);
        text += solved ? "-1|" : "-0|";
    }
    // The final bar has to go: LoadChallengeData would take the empty text after it for an item
    // without a dash and throw.
    if (!text.empty()) text.pop_back();
    ChallengeForRestore = text;
}

void PlayerData::LoadChallengeData() {
    if (!ChallengeForRestore || ChallengeForRestore->empty()) return;
    // A view into ChallengeForRestore, which must not change during the loop; only ChallengeData
    // does.
    std::string_view rest = *ChallengeForRestore;
    while (true) {
        std::size_t bar = rest.find('|');
        // For the last item bar is npos, and substr then takes all that is left.
        std::string_view item = rest.substr(0, bar);
        std::size_t dash = item.find('-');
        if (dash == std::string_view::npos)
            throw std::runtime_error("Malformed puzzle progress item '" + std::string(item) + "'");
        // The item is split at its first dash, so an id can not be negative: "-5-1" has an empty
        // first part and is refused.
        int id = ParseProgressNumber(item, item.substr(0, dash));
        int solved = ParseProgressNumber(item, item.substr(dash + 1));
        // Any number but 1 reads as unsolved.
        ChallengeData.Add(id, solved == 1);
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
}

void PlayerData::Increment(int& count, int limit) {
    if (count < limit) ++count;
}

bool PlayerData::MakeCountsAgree() {
    bool changed = false;
    for (std::size_t i = 0; i < static_cast<std::size_t>(LevelCount); ++i) {
        const std::string level = "PlayerData: level " + std::to_string(i + 1) + ": ";
        // Logs the old value before replacing it, and does nothing when the value is already
        // right, so changed and the log tell only of real fixes.
        auto fix = [&](const char* name, int& count, int value, const std::string& why) {
            if (count == value) return;
            eng::Log::Warning(level + name + " " + std::to_string(count) + " " + why + "; it is now " +
                              std::to_string(value));
            count = value;
            changed = true;
        };
        int& total = P1LvTotalGame[i];
        int& won = P1LvGameWon[i];
        int& drawn = P1LvGameDrawn[i];
        int& streak = P1LvWinStreak[i];
        // The single counts are brought into range first, because the comparisons between them
        // below rely on it. The pointers lead to the array elements, so the fixes land in the
        // record.
        for (auto [name, count] : {std::pair<const char*, int*>{"games", &total}, {"won", &won}, {"drawn", &drawn},
                                   {"win streak", &streak}}) {
            if (*count < 0) fix(name, *count, 0, "is below 0");
            if (*count > LevelCountLimit) fix(name, *count, LevelCountLimit, "is more than a count can hold");
        }
        // Both at most LevelCountLimit: the sum is within int.
        if (won + drawn > LevelCountLimit) fix("drawn", drawn, LevelCountLimit - won, "with the won is more than a count can hold");
        // The total is raised and the results are kept: total 3 with 5 won and 2 drawn becomes 7.
        // As drawn was cut above, the new total stays within LevelCountLimit.
        if (won + drawn > total)
            fix("games", total, won + drawn,
                "are fewer than the " + std::to_string(won) + " won and " + std::to_string(drawn) + " drawn");
        // Comes last, as it measures against the won count already corrected: a streak of 9 with 5
        // won becomes 5.
        if (streak > won) fix("win streak", streak, won, "is longer than the " + std::to_string(won) + " won");
    }
    return changed;
}

bool PlayerData::IsPuzzle(int id) {
    // The ranges are 100 to 109 and 200 to 209.
    return (id >= 100 && id < 100 + PuzzlesPerKind) || (id >= 200 && id < 200 + PuzzlesPerKind);
}

int PlayerData::GetChallengeFinished() const {
    // Progress of puzzles this version does not have (another version may
    // have written it) is kept in the text but not counted.
    int n = 0;
    for (const auto& [id, solved] : ChallengeData) n += solved && IsPuzzle(id) ? 1 : 0;
    return n;
}

int PlayerData::Player1TotalGame() const { return Sum(P1LvTotalGame); }
int PlayerData::Player1GameWon() const { return Sum(P1LvGameWon); }
int PlayerData::Player1GameDrawn() const { return Sum(P1LvGameDrawn); }
int PlayerData::Player1WinningStreak() const { return Sum(P1LvWinStreak); }

void PlayerData::UpdateStatistics(GameEndInfo info, const GameData& game, const PositionState& position) {
    // Puzzles are recorded by RecordChallengeResult; games of two players have only their total.
    if (!game.IsOnePlayer || game.IsChallenge) return;
    int* total = LevelEntry(P1LvTotalGame, game);
    if (!total) return;
    // The distance from the start of the array gives the index that the won, drawn and streak
    // arrays share.
    const std::size_t level = static_cast<std::size_t>(total - P1LvTotalGame.data());
    // The start may no longer be counted, for instance after ResetData; a finished game needs a
    // total of at least 1, or its result would exceed it.
    if (*total == 0) *total = 1;
    // The win streak of a level counts consecutive wins; a loss or a draw
    // ends it.
    switch (info) {
        case GameEndInfo::Win:
            // The side to move is the mated side (the game controller reports
            // a lost clock as a win for the other side, too).
            if (GameData::CurPlayer(position) != game.PlayerColor()) {
                // With a white human (true) and black to move (false) the two differ: black has
                // lost and the human has won.
                Increment(P1LvGameWon[level], LevelCountLimit);
                Increment(P1LvWinStreak[level], LevelCountLimit);
            } else {
                P1LvWinStreak[level] = 0;
            }
            break;
        case GameEndInfo::Draw:
        case GameEndInfo::Stalemate:
            Increment(P1LvGameDrawn[level], LevelCountLimit);
            P1LvWinStreak[level] = 0;
            break;
        case GameEndInfo::Resign:
            // A loss: counted in the total when the game started, never won.
            P1LvWinStreak[level] = 0;
            break;
        default:
            break;
    }
}

void PlayerData::CountGameStart(const GameData& game, bool countTwoPlayer) {
    if (game.IsChallenge) {
        // Held only at the int limit, as this count enters no sum; the level counts take the lower
        // LevelCountLimit so that five of them add up within int.
        Increment(ChallengeTotalGame);
    } else if (game.IsOnePlayer) {
        if (int* total = LevelEntry(P1LvTotalGame, game)) Increment(*total, LevelCountLimit);
    } else if (countTwoPlayer) {
        Increment(Player2TotalGame);
    }
}

void PlayerData::UncountGameStart(const GameData& game) {
    int* count = &Player2TotalGame;
    // The mode is tested in the same order as in CountGameStart, puzzle first, so that the count
    // lowered is the one that was raised.
    if (game.IsChallenge) {
        count = &ChallengeTotalGame;
    } else if (game.IsOnePlayer) {
        count = LevelEntry(P1LvTotalGame, game);
        if (!count) return;
    }
    *count = *count > 0 ? *count - 1 : 0;
}

void PlayerData::RecordChallengeResult(int id, bool solved) {
    // A failed try neither adds an entry nor clears an earlier success.
    if (solved) ChallengeData.Set(id, true);
    if (ChallengeTotalGame == 0) ChallengeTotalGame = 1;
}
