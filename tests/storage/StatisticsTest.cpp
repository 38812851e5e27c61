/*
 * Checks how PlayerData counts games, results, win streaks and solved puzzles, and how stored
 * counts are brought into agreement when read. Small helpers set the kind of game in GameData and
 * the side to move in the engine, which are the inputs the counting looks at. CountGameStart is
 * called at a start and UpdateStatistics or RecordChallengeResult at an end, and the counters are
 * then compared with expected values. Levels are numbered from 1 but stored from index 0, so level
 * 2 is found at index 1.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "StorageFixture.h"
#include "storage/SerializerManager.h"

namespace {
// Clears IsChallenge too, because the flags stay in the shared record from one call to the next.
void OnePlayer(int level, bool white = true) {
    GameData& g = GameData::Instance();
    g.IsOnePlayer = true;
    g.IsChallenge = false;
    g.SetDifficulty(level);
    g.SetPlayerColor(white);
}
void TwoPlayer() {
    GameData::Instance().IsOnePlayer = false;
    GameData::Instance().IsChallenge = false;
}
// A puzzle also has IsOnePlayer set, so the counting has to look at IsChallenge before it picks a
// level: two puzzle starts must give puzzles 2 and leave the level totals at 0.
void Puzzle(int id) {
    GameData& g = GameData::Instance();
    g.IsOnePlayer = true;
    g.IsChallenge = true;
    g.ChallengeID = id;
}
// The side to move in the engine (at a mate: the mated side).
void ToMove(bool white) { ChessMng::Instance().Turn = white; }

// Members left out of an expected value are zero, so {} means that nothing was counted. Streaks
// are not part of it and have a test of their own.
struct Counts {
    PlayerData::LevelCounts total{}, won{}, drawn{};
    int twoPlayer = 0, puzzles = 0;
};
// Filled by position, so the order here must follow the order of the members in Counts.
Counts Of(const PlayerData& p) { return {p.P1LvTotalGame, p.P1LvGameWon, p.P1LvGameDrawn, p.Player2TotalGame, p.ChallengeTotalGame}; }
}  // namespace

TEST_F(StorageTest, CountingTable) {
    struct Case {
        const char* name;
        std::function<void(PlayerData&)> run;
        Counts expected;
    };
    // At a mate the side to move has lost. A human playing White therefore wins with
    // ToMove(false), and one playing Black wins with ToMove(true). With ToMove(true) and a white
    // human, only the game's start is counted.
    const Case cases[] = {
        {"one-player start at level 2", [](PlayerData& p) { OnePlayer(2); p.CountGameStart(GameData::Instance()); }, {{0, 1, 0, 0, 0}, {}, {}, 0, 0}},
        {"two-player start", [](PlayerData& p) { TwoPlayer(); p.CountGameStart(GameData::Instance()); }, {{}, {}, {}, 1, 0}},
        {"game from the clipboard", [](PlayerData& p) { TwoPlayer(); p.CountGameStart(GameData::Instance(), false); }, {}},
        {"puzzle start and retry", [](PlayerData& p) { Puzzle(100); p.CountGameStart(GameData::Instance()); p.CountGameStart(GameData::Instance()); }, {{}, {}, {}, 0, 2}},
        {"win at level 2", [](PlayerData& p) { OnePlayer(2); p.CountGameStart(GameData::Instance()); ToMove(false); p.UpdateStatistics(GameEndInfo::Win, GameData::Instance(), ChessMng::Instance()); },
         {{0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, {}, 0, 0}},
        {"black human wins", [](PlayerData& p) { OnePlayer(5, false); p.CountGameStart(GameData::Instance()); ToMove(true); p.UpdateStatistics(GameEndInfo::Win, GameData::Instance(), ChessMng::Instance()); },
         {{0, 0, 0, 0, 1}, {0, 0, 0, 0, 1}, {}, 0, 0}},
        {"human mated", [](PlayerData& p) { OnePlayer(2); p.CountGameStart(GameData::Instance()); ToMove(true); p.UpdateStatistics(GameEndInfo::Win, GameData::Instance(), ChessMng::Instance()); },
         {{0, 1, 0, 0, 0}, {}, {}, 0, 0}},
        {"draw and stalemate", [](PlayerData& p) { OnePlayer(1); p.UpdateStatistics(GameEndInfo::Draw, GameData::Instance(), ChessMng::Instance()); p.UpdateStatistics(GameEndInfo::Stalemate, GameData::Instance(), ChessMng::Instance()); },
         {{1, 0, 0, 0, 0}, {}, {2, 0, 0, 0, 0}, 0, 0}},
        {"time-out and others count nothing", [](PlayerData& p) {
             // The start gives level 3 a total of 1. The three endings that follow leave it there
             // and add neither a win nor a draw, even ThreefoldRepeat.
             OnePlayer(3); p.CountGameStart(GameData::Instance());
             for (auto info : {GameEndInfo::TimeOut, GameEndInfo::Fail, GameEndInfo::ThreefoldRepeat}) p.UpdateStatistics(info, GameData::Instance(), ChessMng::Instance());
         }, {{0, 0, 1, 0, 0}, {}, {}, 0, 0}},
        {"reset during a game at level 4, then a win", [](PlayerData& p) {
             // Two starts bring the total to 2 and the reset takes it to 0. The win then has no
             // counted start, so the total goes up to 1 along with it and won does not exceed
             // total.
             OnePlayer(4); p.CountGameStart(GameData::Instance()); p.CountGameStart(GameData::Instance()); p.ResetData(); ToMove(false); p.UpdateStatistics(GameEndInfo::Win, GameData::Instance(), ChessMng::Instance());
         }, {{0, 0, 0, 1, 0}, {0, 0, 0, 1, 0}, {}, 0, 0}},
        {"results of puzzles and two-player games", [](PlayerData& p) {
             // Results count for one-player games that are not puzzles, so these four calls leave
             // all counters at zero.
             Puzzle(200); ToMove(false); p.UpdateStatistics(GameEndInfo::Win, GameData::Instance(), ChessMng::Instance()); p.UpdateStatistics(GameEndInfo::Draw, GameData::Instance(), ChessMng::Instance());
             TwoPlayer(); p.UpdateStatistics(GameEndInfo::Win, GameData::Instance(), ChessMng::Instance()); p.UpdateStatistics(GameEndInfo::Stalemate, GameData::Instance(), ChessMng::Instance());
         }, {}},
        {"puzzle solved after a reset", [](PlayerData& p) { Puzzle(104); p.RecordChallengeResult(104, true); }, {{}, {}, {}, 0, 1}},
        {"puzzle failed keeps the count", [](PlayerData& p) { Puzzle(104); p.CountGameStart(GameData::Instance()); p.RecordChallengeResult(104, false); }, {{}, {}, {}, 0, 1}},
        {"saved at the start, each kind", [](PlayerData& p) {
             // One start and two uncounts end at 0, not -1. The two-player count goes 2 - 1 = 1,
             // and the puzzle count, uncounted without a start, stays at 0.
             OnePlayer(3); p.CountGameStart(GameData::Instance()); p.UncountGameStart(GameData::Instance()); p.UncountGameStart(GameData::Instance());
             TwoPlayer(); p.CountGameStart(GameData::Instance()); p.CountGameStart(GameData::Instance()); p.UncountGameStart(GameData::Instance());
             Puzzle(101); p.UncountGameStart(GameData::Instance());
         }, {{}, {}, {}, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases save nothing, so the store is still empty and both records return to their
        // initial values. The engine is not reset; cases that depend on the mated side set it
        // themselves.
        PlayerData::Refresh(*store);
        GameData::Refresh(*store);
        PlayerData& p = PlayerData::Instance();
        c.run(p);
        const Counts got = Of(p);
        EXPECT_EQ(got.total, c.expected.total);
        EXPECT_EQ(got.won, c.expected.won);
        EXPECT_EQ(got.drawn, c.expected.drawn);
        EXPECT_EQ(got.twoPlayer, c.expected.twoPlayer);
        EXPECT_EQ(got.puzzles, c.expected.puzzles);
    }
}

TEST_F(StorageTest, WinStreakCountsConsecutiveWinsOfItsLevel) {
    PlayerData& p = PlayerData::Instance();
    // Plays one whole counted game for a human with the white pieces, the default of OnePlayer.
    const auto result = [&](int level, bool humanWins, GameEndInfo info) {
        OnePlayer(level);
        p.CountGameStart(GameData::Instance());
        ToMove(!humanWins);  // the side to move is the one that lost
        p.UpdateStatistics(info, GameData::Instance(), ChessMng::Instance());
    };
    result(3, true, GameEndInfo::Win);
    result(3, true, GameEndInfo::Win);
    result(2, true, GameEndInfo::Win);
    // Two wins at level 3 and one at level 2 are kept apart, so the win at level 2 in between
    // neither extends nor ends the streak of level 3.
    EXPECT_EQ(p.P1LvWinStreak[2], 2);
    EXPECT_EQ(p.P1LvWinStreak[1], 1);
    result(3, false, GameEndInfo::Win);  // a loss ends it
    EXPECT_EQ(p.P1LvWinStreak[2], 0);
    EXPECT_EQ(p.P1LvWinStreak[1], 1);  // other levels keep theirs
    result(2, true, GameEndInfo::Draw);  // so does a draw
    EXPECT_EQ(p.P1LvWinStreak[1], 0);
    EXPECT_EQ(p.Player1WinningStreak(), 0);
}

TEST_F(StorageTest, SolvedPuzzlesAndTheProgressText) {
    PlayerData& p = PlayerData::Instance();
    p.Save(*store);
    // With no puzzle solved the progress text is empty, and it is still written, as an empty
    // element.
    EXPECT_EQ(p.ChallengeForRestore, "");
    EXPECT_EQ(p.GetChallengeFinished(), 0);
    EXPECT_NE(store->GetString("PlayerData").find("<ChallengeForRestore />"), std::string::npos);

    // Solving 100 twice leaves one entry and failing 102 leaves none, hence "100-1|101-1" below.
    for (int id : {100, 101, 100}) p.RecordChallengeResult(id, true);
    p.RecordChallengeResult(102, false);  // a failure adds no entry
    p.launchCount = 3;
    p.SaveChallengeData();
    EXPECT_EQ(p.ChallengeForRestore, "100-1|101-1");

    p.ResetData();
    // A reset clears the game counts but keeps the solved puzzles and the launch count.
    EXPECT_EQ(p.GetChallengeFinished(), 2);
    EXPECT_EQ(p.launchCount, 3);

    // Emptied first so that the entries checked below come from the text. An item is the puzzle's
    // number, a dash and 1 for solved or 0 for not: "200-1|100-0" gives two entries, of which one
    // counts as finished.
    p.ChallengeData.clear();
    p.ChallengeForRestore = "200-1|100-0";
    p.LoadChallengeData();
    EXPECT_EQ(p.ChallengeData.size(), 2u);
    EXPECT_EQ(p.GetChallengeFinished(), 1);
    EXPECT_TRUE(p.ChallengeData.Get(200));
    EXPECT_FALSE(p.ChallengeData.Get(100));
    p.SaveChallengeData();
    EXPECT_EQ(p.ChallengeForRestore, "200-1|100-0");  // order of addition
}

TEST_F(StorageTest, StatisticsSurviveTheStore) {
    OnePlayer(2);
    PlayerData& p = PlayerData::Instance();
    p.launchCount = 2;
    p.CountGameStart(GameData::Instance());
    ToMove(false);
    p.UpdateStatistics(GameEndInfo::Win, GameData::Instance(), ChessMng::Instance());
    p.RecordChallengeResult(203, true);
    p.Save(*store);
    PlayerData::Refresh(*store);

    // Asked for again after Refresh, so that the checks look at what came out of the store.
    PlayerData& q = PlayerData::Instance();
    EXPECT_EQ(q.P1LvGameWon[1], 1);
    EXPECT_EQ(q.Player1TotalGame(), 1);
    EXPECT_EQ(q.Player1GameWon(), 1);
    EXPECT_EQ(q.launchCount, 2);
    EXPECT_TRUE(q.ChallengeData.Get(203));
    EXPECT_EQ(CountLines("error: "), 0);
}

// Counts edited by hand are read so that they agree: won and drawn within the
// total, the streak within the won, each within what a count can hold so
// that the sums and the losses (total - won - drawn) stay within int; every
// fix is a warning line, and agreeing counts are read as they are.
TEST_F(StorageTest, StoredCountsAreReadSoThatTheyAgree) {
    const int most = PlayerData::LevelCountLimit;
    const int huge = std::numeric_limits<int>::max();
    struct Level {
        int total, won, drawn, streak;
    };
    // Where won and drawn exceed the total, the total is raised rather than a result dropped: 4
    // won and 3 drawn of 5 read as a total of 7. At the limit the total can't rise any further, so
    // there drawn gives way and becomes 0.
    const struct {
        const char* name;
        Level stored, read;
        int fixes;
    } cases[] = {
        {"agreeing", {6, 3, 2, 1}, {6, 3, 2, 1}, 0},
        {"won 7 of 5", {5, 7, 0, 0}, {7, 7, 0, 0}, 1},
        {"won and drawn past the total", {5, 4, 3, 0}, {7, 4, 3, 0}, 1},
        {"streak longer than the wins", {9, 2, 0, 5}, {9, 2, 0, 2}, 1},
        {"counts at the int limit", {huge, huge, huge, huge}, {most, most, 0, most}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerData written;
        written.P1LvTotalGame[2] = c.stored.total;
        written.P1LvGameWon[2] = c.stored.won;
        written.P1LvGameDrawn[2] = c.stored.drawn;
        written.P1LvWinStreak[2] = c.stored.streak;
        // The other four levels get the same total, so in the last case the sum over five levels
        // is tested with each total at its limit.
        for (int i : {0, 1, 3, 4}) written.P1LvTotalGame[static_cast<std::size_t>(i)] = c.stored.total;
        store->SetString("PlayerData", SerializerManager::Serialize(written));
        eng::Log::Clear();
        PlayerData::Refresh(*store);
        const PlayerData& p = PlayerData::Instance();
        EXPECT_EQ(p.P1LvTotalGame[2], c.read.total);
        EXPECT_EQ(p.P1LvGameWon[2], c.read.won);
        EXPECT_EQ(p.P1LvGameDrawn[2], c.read.drawn);
        EXPECT_EQ(p.P1LvWinStreak[2], c.read.streak);
        // Index 2 is level 3. The prefix names the level, so warnings about the others are not
        // counted here.
        EXPECT_EQ(CountLines("warning: PlayerData: level 3: "), c.fixes);
        // What the screens work out from them stays in range and makes sense.
        const long long lost = static_cast<long long>(p.Player1TotalGame()) - p.Player1GameWon() - p.Player1GameDrawn();
        // Worked out in long long so that the check itself can't overflow. For the third case the
        // totals are 4 * 5 + 7 = 27, and 27 - 4 - 3 leaves 20 lost.
        EXPECT_GE(lost, 0);
        EXPECT_LE(static_cast<long long>(p.Player1GameWon()) + p.Player1GameDrawn(), p.Player1TotalGame());
        // Five totals as large as this one must still add up within an int.
        EXPECT_LE(static_cast<long long>(p.P1LvTotalGame[2]) * PlayerData::LevelCount, huge);
    }
}

TEST_F(StorageTest, IsPlayerRound) {
    struct Case {
        bool challenge, playerColor, turn, expected;
    };
    // Outside a puzzle it is the player's round when the side to move matches the player's colour.
    // In a puzzle the colour setting has no say: with the colour set to black, the answer is
    // simply whether White is to move.
    for (const Case& c : {Case{false, true, true, true}, Case{false, true, false, false}, Case{false, false, false, true},
                          Case{false, false, true, false}, Case{true, false, true, true}, Case{true, false, false, false}}) {
        GameData& g = GameData::Instance();
        g.IsChallenge = c.challenge;
        g.SetPlayerColor(c.playerColor);
        ToMove(c.turn);
        EXPECT_EQ(g.IsPlayerRound(ChessMng::Instance()), c.expected) << c.challenge << c.playerColor << c.turn;
        EXPECT_EQ(GameData::CurPlayer(ChessMng::Instance()), c.turn);
    }
}
