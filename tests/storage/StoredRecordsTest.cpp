#include <gtest/gtest.h>

#include <random>

#include "StorageFixture.h"
#include "storage/SerializerManager.h"

namespace {
std::string Garbage(std::size_t size) {
    std::mt19937 rng(12345);
    std::string text(size, '\0');
    for (char& c : text) c = static_cast<char>(rng() & 0xFF);
    text[0] = '<';
    return text;
}

const std::string kKings1 =
    "<GameData><MoveStackforRestore><kings><int>4</int></kings></MoveStackforRestore></GameData>";
const std::string kKings3 =
    "<GameData><MoveStackforRestore><kings><int>4</int><int>116</int><int>0</int></kings>"
    "</MoveStackforRestore></GameData>";
}  // namespace

TEST_F(StorageTest, FirstStartWithAnEmptyStore) {
    GameData& data = GameData::Instance();
    EXPECT_FALSE(store->HasKey("GameData"));  // reading never writes
    EXPECT_EQ(data.Theme, 1);
    data.ApplyFirstStart();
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
    GameData::Instance().ApplyFirstStart();
    GameData::Instance().Theme = 2;
    GameData::Instance().SoundOpen = false;
    GameData::Instance().GameState = GameState::Playing;
    GameData::Instance().Save();
    GameData::Refresh();

    GameData& data = GameData::Instance();
    data.ApplyFirstStart();
    EXPECT_EQ(data.Theme, 2);
    EXPECT_FALSE(data.SoundOpen);
    EXPECT_EQ(data.GameState, GameState::GameStart);
}

TEST_F(StorageTest, UnreadableGameDataFallsBackToANewRecord) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"not XML", "hello"},
        {"blank", " \n "},
        {"cut short", "<GameData><Theme>2</Theme>"},
        {"wrong root", "<PlayerData><Theme>2</Theme></PlayerData>"},
        {"not a number", "<GameData><Theme>two</Theme></GameData>"},
        {"number too large", "<GameData><ChallengeID>99999999999</ChallengeID></GameData>"},
        {"hash too large", "<GameData><HashRestore>9223372036854775808</HashRestore></GameData>"},
        {"not a bool", "<GameData><SoundOpen>yes</SoundOpen></GameData>"},
        {"not a finite float", "<GameData><Timer1>nan</Timer1></GameData>"},
        {"character out of range", "<GameData><MoveStackforRestore><move><Piece>300</Piece></move>"
                                   "<kings><int>4</int><int>116</int></kings></MoveStackforRestore></GameData>"},
        {"one king", kKings1},
        {"three kings", kKings3},
        {"no kings", "<GameData><MoveStackforRestore><turn>true</turn></MoveStackforRestore></GameData>"},
        {"1 MB of garbage", Garbage(1 << 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Log::Clear();
        store->DeleteAll();
        store->SetString("GameData", c.text);
        GameData::Refresh();

        GameData& data = GameData::Instance();
        EXPECT_EQ(data.Theme, 1);
        EXPECT_TRUE(data.SoundOpen);
        EXPECT_TRUE(data.MoveStackforRestore.empty());
        EXPECT_EQ(CountLines("error: Deserialize  found error There is an error in XML document: "), 1);
        EXPECT_EQ(CountLines("error: "), 1);
        EXPECT_EQ(store->GetString("GameData"), c.text);  // kept until the next save
        EXPECT_EQ(store->GetString("GameData.unreadable"), c.text);
    }
}

TEST_F(StorageTest, UnreadableCopyIsWrittenOnceAndOutlivesTheSave) {
    store->SetString("GameData", "hello");
    GameData::Instance();
    GameData::Refresh();
    eng::Log::Clear();
    GameData::Instance();
    EXPECT_EQ(CountLines("warning: The unreadable GameData text is kept"), 0);
    GameData::Instance().Save();
    EXPECT_EQ(store->GetString("GameData"), SerializerManager::Serialize(GameData::Instance()));
    EXPECT_EQ(store->GetString("GameData.unreadable"), "hello");
}

TEST_F(StorageTest, EmptyEntriesGiveNewRecordsWithoutErrors) {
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
    EXPECT_EQ(CountLines("error: Deserialize  found error "), 2);
}

TEST_F(StorageTest, UnreadablePlayerDataFallsBackToANewRecord) {
    std::string sixTotals = "<PlayerData>";
    for (int i = 0; i < 6; ++i) sixTotals += "<P1LvTotalGame>1</P1LvTotalGame>";
    sixTotals += "</PlayerData>";
    const std::string cases[] = {"hello", "<GameData/>", "<PlayerData><launchCount>x</launchCount></PlayerData>",
                                 sixTotals, Garbage(1 << 20)};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        eng::Log::Clear();
        store->DeleteAll();
        store->SetString("PlayerData", text);
        PlayerData::Refresh();

        PlayerData& p = PlayerData::Instance();
        EXPECT_EQ(p.Player1TotalGame(), 0);
        EXPECT_TRUE(p.isFirstGame);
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
        written.ChallengeForRestore = c.progress;
        const std::string text = SerializerManager::Serialize(written);
        store->SetString("PlayerData", text);
        PlayerData::Refresh();

        PlayerData& p = PlayerData::Instance();
        EXPECT_EQ(std::vector<ChallengeDictionary::Entry>(p.ChallengeData.begin(), p.ChallengeData.end()), c.entries);
        EXPECT_EQ(p.launchCount, 5);
        EXPECT_EQ(p.P1LvGameWon[2], 4);
        EXPECT_TRUE(HasLine(c.error));
        EXPECT_EQ(CountLines("error: "), 1);
        EXPECT_EQ(store->GetString("PlayerData.unreadable"), text);
    }
}

TEST_F(StorageTest, ARecordThatCannotBeWrittenLeavesTheStoredOneAlone) {
    GameData::Instance().Theme = 3;
    GameData::Instance().Save();
    const std::string before = store->GetString("GameData");
    GameData::Instance().FenforRestore = std::string("abc\0def", 7);
    GameData::Instance().Save();
    EXPECT_TRUE(HasLine("error: Serialize GameData found error the text of FenforRestore holds a NUL character"));
    EXPECT_EQ(store->GetString("GameData"), before);

    PlayerData::Instance().userID = std::string("\0", 1);
    PlayerData::Instance().Save();
    EXPECT_TRUE(HasLine("error: Serialize PlayerData found error the text of userID holds a NUL character"));
    EXPECT_FALSE(store->HasKey("PlayerData"));
}
