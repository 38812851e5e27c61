/*
 * Checks the XML text that game and player records are stored as. Some tests compare the written
 * text with a stored fixture or walk it as an XML tree, so they pin element names, order and
 * number format. Others write a record and read it back, which shows only that writer and reader
 * agree. The last ones feed hand-written text to the reader alone, to fix what it accepts and
 * which values it falls back to.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "StorageFixture.h"
#include "storage/SerializerManager.h"

namespace {
// A failed read is recorded as a test failure but does not stop the test: the caller then compares
// against a record with initial values.
GameData ReadBack(const GameData& o) {
    auto read = SerializerManager::Deserialize<GameData>(SerializerManager::Serialize(o));
    EXPECT_TRUE(read);
    return read.value_or(GameData{});
}

// The result depends on n, so swapped or merged records show up: n = 1 gives from 17, to 49, Round
// 11, and n = 2 gives from 18, to 50, Round 12.
HistoryMove SampleRecord(int n) {
    HistoryMove h;
    h.move.color = n % 2 == 0;
    h.move.from = 16 + n;
    h.move.to = 48 + n;
    h.move.moveType = 18;
    h.move.promotion = 'q';
    h.move.CapturePiece = 'n';
    h.move.Piece = 'p';
    // Squares count 16 to a rank, so e1 is 4 and e8 is 7 * 16 + 4 = 116.
    h.Kings = {4, 116};
    h.Turn = n % 2 == 0;
    h.wKingsideCastle = true;
    h.bQueensideCastle = true;
    h.EnPassant = 40;
    h.HalfRound = n;
    h.Round = 10 + n;
    return h;
}
}  // namespace

TEST_F(StorageTest, NewGameDataWholeText) {
    EXPECT_EQ(SerializerManager::Serialize(GameData{}), Fixture("new_game_data.xml"));
}

TEST_F(StorageTest, PlayerDataWholeTextBothWays) {
    PlayerData p;
    p.launchCount = 7;
    p.ChallengeData.Set(100, true);
    p.ChallengeData.Set(203, false);
    // Turns the results set above into the text that is stored, id and 1 or 0 joined by '|': here
    // 100-1|203-0.
    p.SaveChallengeData();
    p.P1LvTotalGame = {1, 2, 3, 4, 5};
    p.P1LvGameWon = {0, 1, 0, 2, 0};
    p.P1LvGameDrawn = {1, 0, 0, 0, 6};
    p.P1LvWinStreak = {0, 0, 0, 0, 9};
    p.Player2TotalGame = 12;
    p.ChallengeTotalGame = 3;
    // '<' and '&' must be escaped in the text and come back as plain characters.
    p.userID = "a<b&c";
    EXPECT_EQ(SerializerManager::Serialize(p), Fixture("player_data.xml"));

    auto read = SerializerManager::Deserialize<PlayerData>(Fixture("player_data.xml"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->launchCount, 7);
    EXPECT_EQ(read->ChallengeForRestore, "100-1|203-0");
    EXPECT_TRUE(read->ChallengeData.empty());  // filled from the progress text by Instance()
    EXPECT_EQ(read->P1LvTotalGame, p.P1LvTotalGame);
    EXPECT_EQ(read->P1LvGameWon, p.P1LvGameWon);
    EXPECT_EQ(read->P1LvGameDrawn, p.P1LvGameDrawn);
    EXPECT_EQ(read->P1LvWinStreak, p.P1LvWinStreak);
    EXPECT_EQ(read->Player2TotalGame, 12);
    EXPECT_EQ(read->ChallengeTotalGame, 3);
    EXPECT_EQ(read->userID, "a<b&c");
}

TEST_F(StorageTest, SavedGameWritesUndoRecordsNewestFirstUnderTheRoot) {
    Play({"e2e4", "e7e5", "g1f3"});
    // Copies the played position and its undo records into the shared GameData, which the next
    // line writes out.
    ASSERT_TRUE(SaveToData(ChessMng::Instance(), GameData::Instance()));
    const std::string xml = SerializerManager::Serialize(GameData::Instance());

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    std::vector<pugi::xml_node> items;
    // The records are repeated direct children of the root, with no list element around them. The
    // size check below guards the indexing that follows.
    for (pugi::xml_node n : doc.document_element().children("MoveStackforRestore")) items.push_back(n);
    ASSERT_EQ(items.size(), 3u);
    // Rank * 16 + file, both from 0: g1 is 0 * 16 + 6, e7 is 6 * 16 + 4, e2 is 1 * 16 + 4. The
    // last move played comes first.
    const int expectedFrom[] = {6, 100, 20};  // g1, e7, e2
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].child("move").child("from").text().as_int(), expectedFrom[i]);
        EXPECT_EQ(std::distance(items[i].child("kings").children("int").begin(),
                                items[i].child("kings").children("int").end()),
                  2);
        EXPECT_EQ(items[i].child("kings").first_child().text().as_int(), 4);  // white king on e1
        // Characters are stored as their numeric codes, so 'p' is written as 112 and no promotion
        // as 0.
        EXPECT_EQ(items[i].child("move").child("Piece").text().as_int(), i == 0 ? 'n' : 'p');
        EXPECT_STREQ(items[i].child("move").child("promotion").text().get(), "0");
    }
    // The records sit between IsFlip and FenforRestore.
    EXPECT_STREQ(items[0].previous_sibling().name(), "IsFlip");
    EXPECT_STREQ(items[2].next_sibling().name(), "FenforRestore");
}

TEST_F(StorageTest, FloatsInTheShortestExactForm) {
    GameData o;
    o.Timer1 = 287.5f;
    o.Timer2 = 300;
    const std::string xml = SerializerManager::Serialize(o);
    EXPECT_NE(xml.find("<Timer1>287.5</Timer1>"), std::string::npos);
    EXPECT_NE(xml.find("<Timer2>300</Timer2>"), std::string::npos);
    // Compared exactly, without a tolerance: the short text must still parse to the same float.
    // The list includes the largest finite float, where rounding up would overflow.
    for (float v : {0.1f, 1e-8f, 123456.79f, 3.4028235e38f, -0.0f, -59.999996f}) {
        o.Timer1 = v;
        EXPECT_EQ(ReadBack(o).Timer1, v);
    }
}

TEST_F(StorageTest, PuzzleRecordStoresThePropertiesThroughTheirGetters) {
    GameData o;
    o.IsChallenge = true;
    o.SetDifficulty(2);
    o.SetTimerSetting(3);
    o.SetAddTimeSetting(5);
    o.SetPlayerColor(false);
    GameData read = ReadBack(o);
    // While IsChallenge is set the getters give the fixed puzzle values instead of the ones set
    // above. Clearing it makes them return what was really read, so 4, 1, 1 and true must have
    // come from the text.
    read.IsChallenge = false;
    EXPECT_EQ(read.Difficulty(), 4);
    EXPECT_EQ(read.TimerSetting(), 1);
    EXPECT_EQ(read.AddTimeSetting(), 1);
    EXPECT_TRUE(read.PlayerColor());
}

TEST_F(StorageTest, EveryFieldRoundTrips) {
    GameData o;
    o.Theme = 2;
    o.SoundOpen = false;
    o.MoveTips = true;
    o.PvPTimerSetting = 2;
    o.PvETimerSetting = 3;
    o.PvEDifficultySetting = 5;
    o.PvEPlayerColorSetting = false;
    o.PvPAddTimeSetting = 4;
    o.PvEAddTimeSetting = 5;
    o.IsOnePlayer = true;
    o.Timer1 = 12.25f;
    o.Timer2 = 0.5f;
    o.CanRestore = true;
    o.IsFlip = false;
    o.MoveStackforRestore = {SampleRecord(1), SampleRecord(2)};
    o.FenforRestore = "some <fen> & more";
    o.CapturedPieceForRestore = "";
    o.HashDictRestore = "-5|1_7|2";
    // The smallest 64-bit value, built in two steps because its magnitude does not fit a signed
    // literal.
    o.HashRestore = -9223372036854775807LL - 1;
    o.ChallengeID = 205;
    o.ChallengeMovecount = 2;
    o.SetTimerSetting(4);
    o.SetAddTimeSetting(2);
    o.SetDifficulty(1);
    o.SetPlayerColor(false);
    o.GameState = GameState::Playing;

    GameData r = ReadBack(o);
    // Comparing the two texts covers whatever is written, but a field the writer left out would be
    // missing from both. The single checks below read some values directly.
    EXPECT_EQ(SerializerManager::Serialize(r), SerializerManager::Serialize(o));
    EXPECT_EQ(r.GameState, GameState::GameStart);  // not stored
    ASSERT_EQ(r.MoveStackforRestore.size(), 2u);
    EXPECT_TRUE(r.MoveStackforRestore[0].SameAs(SampleRecord(1)));
    EXPECT_TRUE(r.MoveStackforRestore[1].SameAs(SampleRecord(2)));
    EXPECT_EQ(r.CapturedPieceForRestore, "");  // an empty text stays an empty text
    EXPECT_EQ(r.FenforRestore, "some <fen> & more");
    EXPECT_EQ(r.HashRestore, o.HashRestore);
    EXPECT_EQ(r.Difficulty(), 1);
    EXPECT_FALSE(r.PlayerColor());
}

TEST_F(StorageTest, NullTextsWriteNoElementEmptyTextsAnEmptyOne) {
    GameData o;
    o.HashDictRestore = "";
    const std::string xml = SerializerManager::Serialize(o);
    EXPECT_EQ(xml.find("FenforRestore"), std::string::npos);
    EXPECT_NE(xml.find("<HashDictRestore />"), std::string::npos);
    // Texts that XML handling tends to change: blanks alone, carriage returns that a parser turns
    // into line feeds, markup characters, and a control character XML 1.0 does not allow.
    for (const char* text : {"  ", "a\r\nb\r", "\t<&>\"'\x01"}) {
        o.FenforRestore = text;
        EXPECT_EQ(ReadBack(o).FenforRestore, text);
    }
    // A text that was never set reads back as no value, distinct from an empty one.
    EXPECT_FALSE(ReadBack(GameData{}).FenforRestore.has_value());
}

TEST_F(StorageTest, ReadingAcceptsAnyOrderAndWhiteSpace) {
    // Elements are out of order, padded with white space and mixed with an unknown one. Booleans
    // are given as 0 and 1, and the number has a leading plus sign.
    const std::string xml =
        "<GameData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
        "<Difficulty>\n 5 \n</Difficulty>\t<Theme>  2</Theme><Unknown><x/></Unknown>"
        "<MoveStackforRestore><Round>7</Round><kings>\n<int>4</int>\n<int>116</int></kings>"
        "<move><Piece>112</Piece><from>12</from></move></MoveStackforRestore>"
        "<Timer1>+1.5</Timer1><SoundOpen>0</SoundOpen><IsFlip>1</IsFlip></GameData>";
    auto r = SerializerManager::Deserialize<GameData>(xml);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Difficulty(), 5);
    EXPECT_EQ(r->Theme, 2);
    EXPECT_EQ(r->Timer1, 1.5f);
    EXPECT_FALSE(r->SoundOpen);
    EXPECT_TRUE(r->IsFlip);
    ASSERT_EQ(r->MoveStackforRestore.size(), 1u);
    const HistoryMove& h = r->MoveStackforRestore[0];
    EXPECT_EQ(h.move.Piece, 'p');
    EXPECT_EQ(h.move.from, 12);
    EXPECT_EQ(h.Kings[1], 116);
    EXPECT_EQ(h.Round, 7);
    EXPECT_EQ(h.EnPassant, -1);  // missing: the initial value
    // Missing elements keep the initial values.
    EXPECT_EQ(r->PvEDifficultySetting, 3);
    EXPECT_TRUE(r->CheckPromotion);
    // The same record behind a byte order mark and declaration, with white space around the
    // elements, and with a comment, a CDATA section and spaces inside the tags.
    for (const char* text : {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><GameData><Theme>3</Theme></GameData>",
                             " \r\n <?xml version=\"1.0\"?>\r\n<GameData>\r\n\t<Theme>3</Theme>\r\n</GameData>\r\n\r\n",
                             "<!-- saved --><GameData ><Theme><![CDATA[3]]></Theme></GameData >"}) {
        auto other = SerializerManager::Deserialize<GameData>(text);
        ASSERT_TRUE(other) << text;
        EXPECT_EQ(other->Theme, 3);
    }
    EXPECT_EQ(CountLines("error: "), 0);
}

TEST_F(StorageTest, OutOfRangeSettingsReadAsTheirInitialValues) {
    // A bad value costs only its own field: the record still reads, and SoundOpen after the bad
    // ones is taken as given.
    auto r = SerializerManager::Deserialize<GameData>(
        "<GameData><Theme>9</Theme><Difficulty>0</Difficulty><PvETimerSetting>-3</PvETimerSetting>"
        "<ChallengeID>150</ChallengeID><ChallengeMovecount>3</ChallengeMovecount><SoundOpen>false</SoundOpen>"
        "</GameData>");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Theme, 1);
    EXPECT_EQ(r->Difficulty(), 3);
    EXPECT_EQ(r->PvETimerSetting, 1);
    EXPECT_EQ(r->ChallengeID, 0);
    EXPECT_EQ(r->ChallengeMovecount, 0);
    EXPECT_FALSE(r->SoundOpen);
    EXPECT_TRUE(HasLine("error: GameData Theme 9 is out of range, using 1"));
    // One error line for each of the five rejected values.
    EXPECT_EQ(CountLines("error: "), 5);
}
