/*
 * Checks what happens when the stored GameData and PlayerData texts are missing, empty, broken,
 * out of range or impossible to write. Most tests put a text into the store, call Refresh and look
 * at three things: the values now in the shared record, the number of error lines, and the copy
 * kept under the record's key with ".unreadable" added. Broken XML costs the whole record, while a
 * bad field costs that field alone. Where a loop reuses the store, it clears log and store first,
 * so that a case can't pass on what an earlier one left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>

#include "StorageFixture.h"
#include "storage/SerializerManager.h"

namespace {
// The fixed seed gives the same bytes in each run, so a failure can be repeated. The size must be
// at least 1 because the first byte is overwritten with '<', which makes the text begin as markup
// does.
std::string Garbage(std::size_t size) {
    std::mt19937 rng(12345);
    std::string text(size, '\0');
    for (char& c : text) c = static_cast<char>(rng() & 0xFF);
    text[0] = '<';
    return text;
}
}  // namespace

TEST_F(StorageTest, FirstStartWithAnEmptyStore) {
    GameData& data = GameData::Instance();
    EXPECT_FALSE(store->HasKey("GameData"));  // reading never writes
    EXPECT_EQ(data.Theme, 1);
    // Before this call the theme is the record's own initial value 1; the first start then chooses
    // 4. It also stores "First" as 1, which keeps it from running again.
    data.ApplyFirstStart(*store);
    EXPECT_EQ(data.Theme, 4);
    EXPECT_TRUE(data.IsTheme3D());
    EXPECT_TRUE(data.MoveTips);
    EXPECT_TRUE(data.SoundOpen);
    EXPECT_EQ(data.PvEDifficultySetting, 3);
    EXPECT_TRUE(data.PvEPlayerColorSetting);
    EXPECT_EQ(data.PvETimerSetting, 1);
    EXPECT_EQ(data.PvEAddTimeSetting, 1);
    EXPECT_EQ(store->GetInt("First"), 1);
    EXPECT_EQ(data.GameState, GameState::GameStart);
    EXPECT_EQ(CountLines("error: "), 0);
}

TEST_F(StorageTest, SavedSettingsReadBackAndFirstStartRunsOnce) {
    GameData::Instance().ApplyFirstStart(*store);
    GameData::Instance().Theme = 2;
    GameData::Instance().SoundOpen = false;
    GameData::Instance().GameState = GameState::Playing;
    GameData::Instance().Save(*store);
    GameData::Refresh(*store);

    GameData& data = GameData::Instance();
    // Had the first start run a second time, the theme would be 4 and the sound on again. The game
    // state is different: it was Playing when saved and is still GameStart after reading.
    data.ApplyFirstStart(*store);
    EXPECT_EQ(data.Theme, 2);
    EXPECT_FALSE(data.SoundOpen);
    EXPECT_EQ(data.GameState, GameState::GameStart);
}

TEST_F(StorageTest, UnreadableGameDataFallsBackToANewRecord) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Blank text counts as broken XML and gives an error, unlike an entry of length zero, which is
    // treated as no record. The wrong root is well-formed XML, but a record of the other kind is
    // not accepted.
    const Case cases[] = {
        {"not XML", "hello"},
        {"blank", " \n "},
        {"cut short", "<GameData><Theme>2</Theme>"},
        {"wrong root", "<PlayerData><Theme>2</Theme></PlayerData>"},
        {"1 MB of garbage", Garbage(1 << 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Log::Clear();
        // Also removes the ".unreadable" copy of the case before, which the last check would
        // otherwise find.
        store->DeleteAll();
        store->SetString("GameData", c.text);
        GameData::Refresh(*store);

        GameData& data = GameData::Instance();
        EXPECT_EQ(data.Theme, 1);
        EXPECT_TRUE(data.SoundOpen);
        EXPECT_TRUE(data.MoveStackforRestore.empty());
        EXPECT_EQ(CountLines("error: Deserialize  found error There is an error in XML document: "), 1);
        // Together with the line above this shows that the parse error is the one error logged.
        EXPECT_EQ(CountLines("error: "), 1);
        EXPECT_EQ(store->GetString("GameData"), c.text);  // kept until the next save
        EXPECT_EQ(store->GetString("GameData.unreadable"), c.text);
    }
}

TEST_F(StorageTest, UnreadableCopyIsWrittenOnceAndOutlivesTheSave) {
    store->SetString("GameData", "hello");
    GameData::Instance();
    GameData::Refresh(*store);
    // Clearing the log after the first read means that a second notice about the copy would show
    // up here.
    eng::Log::Clear();
    GameData::Instance();
    EXPECT_EQ(CountLines("warning: The unreadable GameData text is kept"), 0);
    GameData::Instance().Save(*store);
    // The save replaces the broken text under the main key, while the copy still holds "hello" and
    // the original can be recovered.
    EXPECT_EQ(store->GetString("GameData"), SerializerManager::Serialize(GameData::Instance()));
    EXPECT_EQ(store->GetString("GameData.unreadable"), "hello");
}

TEST_F(StorageTest, EmptyEntriesGiveNewRecordsWithoutErrors) {
    // The key exists but holds nothing. That gives a new record with a warning, no error and no
    // ".unreadable" copy, since there is no text to keep.
    store->SetString("GameData", "");
    store->SetString("PlayerData", "");
    EXPECT_EQ(GameData::Instance().Theme, 1);
    EXPECT_EQ(PlayerData::Instance().launchCount, 0);
    EXPECT_EQ(CountLines("error: "), 0);
    EXPECT_TRUE(HasLine("warning: Reset!!!"));
    EXPECT_FALSE(store->HasKey("GameData.unreadable"));
    // Deserialize itself refuses the empty text.
    EXPECT_FALSE(SerializerManager::Deserialize<GameData>(""));
    EXPECT_FALSE(SerializerManager::Deserialize<PlayerData>(""));
    // One line for each of the two direct calls. The check for no errors had to come before them.
    EXPECT_EQ(CountLines("error: Deserialize  found error "), 2);
}

TEST_F(StorageTest, UnreadablePlayerDataFallsBackToANewRecord) {
    const std::string cases[] = {"hello", "<GameData/>", "<PlayerData><launchCount>1</launchCount>", Garbage(1 << 20)};
    for (const std::string& text : cases) {
        // Cut to 40 characters so that a failure does not print a megabyte of garbage.
        SCOPED_TRACE(text.substr(0, 40));
        eng::Log::Clear();
        store->DeleteAll();
        store->SetString("PlayerData", text);
        PlayerData::Refresh(*store);

        PlayerData& p = PlayerData::Instance();
        EXPECT_EQ(p.Player1TotalGame(), 0);
        EXPECT_TRUE(p.isFirstGame);
        // Counts the parse error alone, because for this record a second error line, checked next,
        // follows it.
        EXPECT_EQ(CountLines("error: Deserialize  found error "), 1);
        EXPECT_TRUE(HasLine("error: The stored PlayerData could not be read"));
        EXPECT_TRUE(HasLine("warning: Reset!!!"));
        EXPECT_EQ(store->GetString("PlayerData"), text);
        EXPECT_EQ(store->GetString("PlayerData.unreadable"), text);
    }
}

TEST_F(StorageTest, MalformedProgressTextKeepsWhatWasReadBeforeTheFault) {
    struct Case {
        const char* progress;
        std::vector<ChallengeDictionary::Entry> entries;
        const char* error;
    };
    // Reading stops at the first bad item, so "100-1|101-x|102-1" keeps 100 and loses 102 although
    // that item is well formed. A bar at the end leaves an empty last item, which is also a fault.
    // If a puzzle occurs twice the first value stands, so 200 remains solved.
    const Case cases[] = {
        {"100-1|abc", {{100, true}}, "error: Malformed puzzle progress item 'abc'"},
        {"100-1|101-x|102-1", {{100, true}}, "error: Malformed puzzle progress item '101-x'"},
        {"100-1|", {{100, true}}, "error: Malformed puzzle progress item ''"},
        {"-1", {}, "error: Malformed puzzle progress item '-1'"},
        {"200-1|200-0", {{200, true}}, "error: Puzzle 200 occurs twice in the progress text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        eng::Log::Clear();
        store->DeleteAll();
        PlayerData written;
        written.launchCount = 5;
        written.P1LvGameWon[2] = 4;
        // Set directly, since the text can't be produced from a dictionary. Serialize writes the
        // field as it stands.
        written.ChallengeForRestore = c.progress;
        const std::string text = SerializerManager::Serialize(written);
        store->SetString("PlayerData", text);
        PlayerData::Refresh(*store);

        PlayerData& p = PlayerData::Instance();
        EXPECT_EQ(std::vector<ChallengeDictionary::Entry>(p.ChallengeData.begin(), p.ChallengeData.end()), c.entries);
        EXPECT_EQ(p.launchCount, 5);
        EXPECT_EQ(p.P1LvGameWon[2], 4);
        EXPECT_TRUE(HasLine(c.error));
        // The 4 wins without a counted game are put right with a warning, so they do not disturb
        // this count of errors.
        EXPECT_EQ(CountLines("error: "), 1);
        EXPECT_EQ(store->GetString("PlayerData.unreadable"), text);
    }
}

TEST_F(StorageTest, ARecordThatCannotBeWrittenLeavesTheStoredOneAlone) {
    GameData::Instance().Theme = 3;
    GameData::Instance().Save(*store);
    const std::string before = store->GetString("GameData");
    // The length 7 is needed: built from the literal alone, the string would end at the NUL and be
    // a harmless "abc".
    GameData::Instance().FenforRestore = std::string("abc\0def", 7);
    GameData::Instance().Save(*store);
    EXPECT_TRUE(HasLine("error: Serialize GameData found error the text of FenforRestore holds a NUL character"));
    EXPECT_EQ(store->GetString("GameData"), before);

    PlayerData::Instance().userID = std::string("\0", 1);
    PlayerData::Instance().Save(*store);
    EXPECT_TRUE(HasLine("error: Serialize PlayerData found error the text of userID holds a NUL character"));
    // No player record had been saved before, so the failed save must not leave an empty or
    // partial entry behind.
    EXPECT_FALSE(store->HasKey("PlayerData"));
}

// One field that cannot be read, or holds a value out of its range, costs that
// field alone: it takes its initial value with an error line, every other field
// is kept, and the text as it was is kept beside the record.
TEST_F(StorageTest, ABadFieldTakesItsInitialValueAndTheRestOfTheRecordIsKept) {
    struct Case {
        const char* name;
        const char* from;                           // an element of the written record
        const char* to;                             // what it becomes
        std::function<bool(const GameData&)> held;  // the bad field reads as its initial value
    };
    // The lambdas below compare with this record by reference, so it has to be declared before the
    // cases and outlive them.
    const GameData initial;
    // Some values can't be read at all, such as "blue" or a hash of 24 digits, which is more than
    // 64 bits hold. Others are readable but out of range, such as theme 9 or puzzle 150. The
    // values nan and inf are refused too, although many number parsers accept them. Each ends in
    // the same way, with the field's initial value.
    const Case cases[] = {
        {"huge theme", "<Theme>3</Theme>", "<Theme>99999999999</Theme>",
         [&](const GameData& g) { return g.Theme == initial.Theme; }},
        {"theme 9", "<Theme>3</Theme>", "<Theme>9</Theme>", [&](const GameData& g) { return g.Theme == initial.Theme; }},
        {"theme text", "<Theme>3</Theme>", "<Theme>blue</Theme>",
         [&](const GameData& g) { return g.Theme == initial.Theme; }},
        {"timer nan", "<Timer1>250</Timer1>", "<Timer1>nan</Timer1>", [](const GameData& g) { return g.Timer1 == 0; }},
        {"timer inf", "<Timer2>260</Timer2>", "<Timer2>inf</Timer2>", [](const GameData& g) { return g.Timer2 == 0; }},
        {"sound maybe", "<SoundOpen>false</SoundOpen>", "<SoundOpen>maybe</SoundOpen>",
         [&](const GameData& g) { return g.SoundOpen == initial.SoundOpen; }},
        {"hash too long", "<HashRestore>0</HashRestore>", "<HashRestore>123456789012345678901234</HashRestore>",
         [](const GameData& g) { return g.HashRestore == 0; }},
        {"puzzle 150", "<ChallengeID>0</ChallengeID>", "<ChallengeID>150</ChallengeID>",
         [](const GameData& g) { return g.ChallengeID == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Log::Clear();
        store->DeleteAll();
        GameData written;
        // These values differ from the initial ones, so a field that was lost rather than kept
        // would be noticed.
        written.Theme = 3;
        written.MoveTips = true;
        written.PvETimerSetting = 4;
        written.Timer1 = 250;
        written.Timer2 = 260;
        written.SoundOpen = false;
        std::string text = SerializerManager::Serialize(written);
        const std::size_t at = text.find(c.from);
        // Stops the case if the element is written differently from what the table expects;
        // replace would throw at npos.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.from).size(), c.to);
        store->SetString("GameData", text);
        GameData::Refresh(*store);

        const GameData& g = GameData::Instance();
        EXPECT_TRUE(c.held(g));
        EXPECT_TRUE(g.MoveTips);
        EXPECT_EQ(g.PvETimerSetting, 4);
        const std::string field = c.from;
        // The field that was damaged is left out of the checks for kept values. Its own check is
        // c.held.
        if (field.find("Timer1") == std::string::npos) {
            EXPECT_EQ(g.Timer1, 250);
        }
        if (field.find("Timer2") == std::string::npos) {
            EXPECT_EQ(g.Timer2, 260);
        }
        if (field.find("<Theme>") == std::string::npos) {
            EXPECT_EQ(g.Theme, 3);
        }
        EXPECT_EQ(CountLines("error: "), 1);
        EXPECT_EQ(store->GetString("GameData.unreadable"), text);
    }
}

TEST_F(StorageTest, ABadCountOrAnExtraElementCostsThatFieldAlone) {
    struct Case {
        const char* name;
        const char* from;  // text in the written record
        const char* to;    // what it becomes
        std::function<bool(const PlayerData&)> held;
    };
    // find takes the first match. Only the fifth win count is 4, so the 8 put after it becomes a
    // sixth element, which is dropped while the five before it stay. In the last case the first 0
    // becomes "x"; it reads as 0 and the 4 must still be at index 4, so a bad element does not
    // shift those after it.
    const Case cases[] = {
        {"huge count", "<Player2TotalGame>6</Player2TotalGame>", "<Player2TotalGame>99999999999</Player2TotalGame>",
         [](const PlayerData& p) { return p.Player2TotalGame == 0; }},
        {"negative count", "<Player2TotalGame>6</Player2TotalGame>", "<Player2TotalGame>-4</Player2TotalGame>",
         [](const PlayerData& p) { return p.Player2TotalGame == 0; }},
        {"sixth element", "<P1LvGameWon>4</P1LvGameWon>", "<P1LvGameWon>4</P1LvGameWon><P1LvGameWon>8</P1LvGameWon>",
         [](const PlayerData& p) { return p.P1LvGameWon[4] == 4 && p.Player2TotalGame == 6; }},
        {"bad element", "<P1LvGameWon>0</P1LvGameWon>", "<P1LvGameWon>x</P1LvGameWon>",
         [](const PlayerData& p) { return p.P1LvGameWon[0] == 0 && p.P1LvGameWon[4] == 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Log::Clear();
        store->DeleteAll();
        PlayerData written;
        written.launchCount = 5;
        written.P1LvGameWon[4] = 4;
        written.Player2TotalGame = 6;
        written.ChallengeForRestore = "100-1|201-1";
        std::string text = SerializerManager::Serialize(written);
        const std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.from).size(), c.to);
        store->SetString("PlayerData", text);
        PlayerData::Refresh(*store);

        const PlayerData& p = PlayerData::Instance();
        EXPECT_TRUE(c.held(p));
        EXPECT_EQ(p.launchCount, 5);
        EXPECT_EQ(p.GetChallengeFinished(), 2);
        // Four wins with a total of 0 are also corrected, but that is logged as a warning and not
        // counted here.
        EXPECT_EQ(CountLines("error: "), 1);
        EXPECT_EQ(store->GetString("PlayerData.unreadable"), text);
    }
}

TEST_F(StorageTest, AnUnreadableUndoRecordLeavesTheSettingsAndNothingToResume) {
    // A piece of 300 and a square "zz" are bad values inside a move. The other cases have one king
    // square, three, or none where two are needed.
    const char* cases[] = {
        "<move><Piece>300</Piece></move><kings><int>4</int><int>116</int></kings>",
        "<move><from>zz</from></move><kings><int>4</int><int>116</int></kings>",
        "<kings><int>4</int></kings>",
        "<kings><int>4</int><int>116</int><int>5</int></kings>",
        "<turn>true</turn>",
    };
    for (const char* undo : cases) {
        SCOPED_TRACE(undo);
        eng::Log::Clear();
        // Written by hand, because a record in memory holds exactly two king squares and could not
        // be serialized into these forms. CanRestore is true in the text, so the false below is
        // the reader's decision.
        const std::string text = std::string("<GameData><Theme>2</Theme><CanRestore>true</CanRestore>") +
                                 "<MoveStackforRestore>" + undo + "</MoveStackforRestore>" +
                                 "<FenforRestore>" + ChessMng::DefaultPos + "</FenforRestore></GameData>";
        auto read = SerializerManager::Deserialize<GameData>(text);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Theme, 2);
        EXPECT_FALSE(read->CanRestore);
        // The undo list is dropped as a whole, while the theme beside it is kept.
        EXPECT_TRUE(read->MoveStackforRestore.empty());
        EXPECT_EQ(CountLines("error: "), 2);  // the field, and the saved game it breaks
    }
}

TEST_F(StorageTest, CountersStopAtTheIntLimitAndUnknownPuzzlesAreNotCounted) {
    PlayerData& p = PlayerData::Instance();
    GameData& g = GameData::Instance();
    const int most = std::numeric_limits<int>::max();
    // The sum of five such totals is far beyond an int, so the method must stop at the limit
    // instead of wrapping round to a negative number.
    p.P1LvTotalGame = {most, most, most, most, most};
    EXPECT_EQ(p.Player1TotalGame(), most);
    p.Player2TotalGame = most;
    g.IsOnePlayer = false;
    p.CountGameStart(GameData::Instance(), true);
    EXPECT_EQ(p.Player2TotalGame, most);
    g.IsOnePlayer = true;
    g.SetDifficulty(3);
    p.CountGameStart(GameData::Instance(), true);
    // A start at level 3 would add one to index 2, which is already full and has to stay as it is.
    EXPECT_EQ(p.P1LvTotalGame[2], most);
    p.launchCount = most;
    PlayerData::Increment(p.launchCount);
    EXPECT_EQ(p.launchCount, most);

    p.ChallengeForRestore = "100-1|109-1|110-1|199-1|20000-1|209-1|210-1";
    // Starts from an empty dictionary so that the count below comes from this text alone.
    p.ChallengeData = ChallengeDictionary();
    p.LoadChallengeData();
    // Puzzles 100, 109 and 209 are counted. The numbers 110, 199, 20000 and 210 are read but
    // belong to no known puzzle, so they do not add to the progress.
    EXPECT_EQ(p.GetChallengeFinished(), 3);
    p.Save(*store);  // another version's puzzles are written back as they were
    EXPECT_NE(store->GetString("PlayerData").find("20000-1"), std::string::npos);
}
