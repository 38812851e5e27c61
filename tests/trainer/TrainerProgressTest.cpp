/*
 * Checks that a TrainerProgress record comes back unchanged after it is written out and read in,
 * and how reading copes with damaged text. Most tests go through an in-memory store under the key
 * "TrainerData"; the list test goes straight through ToXml and FromXml. Played() supplies a filled
 * record and ExpectSame() compares two records. Damaged text must leave an error in the log and a
 * copy under "TrainerData.unreadable", so the fixture starts each test with a new store and a
 * cleared log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "trainer/TrainerProgress.h"

namespace {

// The lists hold different numbers of entries. 0.0601 has no exact binary form, so the exact
// comparison in ExpectSame() holds only if the text carries enough digits to restore the same
// double.
TrainerProgress Played() {
    TrainerProgress r;
    r.player = {1623.25, 87.5, 0.0601};
    r.attempts = 41;
    r.solved = 30;
    r.streak = 4;
    r.bestStreak = 9;
    r.theme = "mateIn2";
    r.current = "00042";
    r.seen = {"00001", "00042"};
    r.history = {{"00001", true, 1600, 1450}, {"00042", false, 1623, 1700}};
    r.graph = {1500, 1600, 1623};
    r.puzzles = {{"00042", {1712.5, 180, 0.06}}};
    r.dailyDate = "2027-01-04";
    r.dailySolved = true;
    return r;
}

class TrainerStore : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = std::make_shared<eng::MemoryKeyValueStore>();
        eng::Log::Clear();
    }
    std::shared_ptr<eng::MemoryKeyValueStore> store_;
};

// Doubles are compared with EXPECT_EQ on purpose: a saved rating must come back to the last bit,
// not merely close.
void ExpectSame(const TrainerProgress& a, const TrainerProgress& b) {
    EXPECT_EQ(a.player.rating, b.player.rating);
    EXPECT_EQ(a.player.deviation, b.player.deviation);
    EXPECT_EQ(a.player.volatility, b.player.volatility);
    EXPECT_EQ(a.attempts, b.attempts);
    EXPECT_EQ(a.solved, b.solved);
    EXPECT_EQ(a.streak, b.streak);
    EXPECT_EQ(a.bestStreak, b.bestStreak);
    EXPECT_EQ(a.theme, b.theme);
    EXPECT_EQ(a.current, b.current);
    EXPECT_EQ(a.seen, b.seen);
    EXPECT_EQ(a.history, b.history);
    EXPECT_EQ(a.graph, b.graph);
    // The loop below indexes both lists, so the sizes must agree first. ASSERT leaves only this
    // function; the calling test goes on.
    ASSERT_EQ(a.puzzles.size(), b.puzzles.size());
    for (std::size_t i = 0; i < a.puzzles.size(); ++i) {
        EXPECT_EQ(a.puzzles[i].id, b.puzzles[i].id);
        EXPECT_EQ(a.puzzles[i].rating.rating, b.puzzles[i].rating.rating);
    }
    EXPECT_EQ(a.dailyDate, b.dailyDate);
    EXPECT_EQ(a.dailySolved, b.dailySolved);
}

}  // namespace

TEST_F(TrainerStore, SavedRecordReadsBackTheSame) {
    ASSERT_TRUE(Played().Save(*store_));
    ExpectSame(TrainerProgress::Read(*store_), Played());
    // The copy is made only for text with something wrong in it, so a good record must not leave
    // one.
    EXPECT_FALSE(store_->HasKey("TrainerData.unreadable"));
    // A fresh store: the new record.
    eng::MemoryKeyValueStore fresh;
    ExpectSame(TrainerProgress::Read(fresh), TrainerProgress());
}

// Each bad field falls back to its initial value with an error line; the
// other fields are read, and the text is kept aside.
TEST_F(TrainerStore, ABadFieldKeepsItsInitialValueAndTheRestIsRead) {
    struct Case {
        const char* element;
        const char* bad;
    };
    // Several of these are nearly right: "1e3" is a number but not accepted as a count, "00001 ,"
    // has a stray comma, "00001 1 1600" is an attempt with one value too few, and the puzzle has 0
    // where Played() has 180.
    const Case cases[] = {{"Rating", "fifteen hundred"}, {"Deviation", "-3"},       {"Attempts", "1e3"},
                          {"Streak", "-1"},              {"Theme", "forks"},        {"Current", "a b"},
                          {"Seen", "00001 ,"},           {"Attempt", "00001 1 1600"}, {"Graph", "1500 x"},
                          {"Puzzle", "00042 1712 0 0.06"}, {"DailyDate", "4 Jan"},  {"DailySolved", "yes"}};
    const std::string good = Played().ToXml();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        eng::Log::Clear();
        // The closing bracket belongs to the search text: "<Attempt>" must not find "<Attempts>",
        // which begins the same way.
        const std::string open = std::string("<") + c.element + ">";
        const std::size_t at = good.find(open);
        ASSERT_NE(at, std::string::npos);
        // The next '<' opens the closing tag, so only the text between the tags is exchanged and
        // the XML stays well formed.
        const std::size_t end = good.find('<', at + open.size());
        const std::string text = good.substr(0, at + open.size()) + c.bad + good.substr(end);
        // Removes the copy kept by the case before, so that the one checked below comes from this
        // text.
        store_->DeleteAll();
        store_->SetString("TrainerData", text);
        const TrainerProgress read = TrainerProgress::Read(*store_);
        EXPECT_TRUE(eng::Log::Has(std::string("TrainerData ") + c.element + " cannot be read", true));
        EXPECT_EQ(store_->GetString("TrainerData.unreadable"), text);
        // The bad field is back at its initial value, another field is kept.
        TrainerProgress expected = Played();
        const TrainerProgress initial;
        const std::string e = c.element;
        if (e == "Rating") expected.player.rating = initial.player.rating;
        if (e == "Deviation") expected.player.deviation = initial.player.deviation;
        if (e == "Attempts") expected.attempts = 0;
        if (e == "Streak") expected.streak = 0;
        if (e == "Theme") expected.theme = "";
        if (e == "Current") expected.current = "";
        if (e == "Seen") expected.seen = {};
        // The search above found the first attempt, so only "00001" is lost and "00042" stays.
        // Seen and Graph are each one field: a single bad entry, as in "1500 x", empties the whole
        // list.
        if (e == "Attempt") expected.history.erase(expected.history.begin());
        if (e == "Graph") expected.graph = {};
        if (e == "Puzzle") expected.puzzles = {};
        if (e == "DailyDate") expected.dailyDate = "";
        if (e == "DailySolved") expected.dailySolved = false;
        ExpectSame(read, expected);
    }
}

TEST_F(TrainerStore, TextThatIsNoRecordStartsAfresh) {
    // The second text is well-formed XML with a Rating inside, but its root is PlayerData, so
    // nothing may be taken from it.
    for (const char* text : {"not xml at all", "<?xml version=\"1.0\"?><PlayerData><Rating>1</Rating></PlayerData>"}) {
        store_->DeleteAll();
        eng::Log::Clear();
        store_->SetString("TrainerData", text);
        ExpectSame(TrainerProgress::Read(*store_), TrainerProgress());
        EXPECT_TRUE(eng::Log::Has("TrainerData cannot be read", true));
        EXPECT_EQ(store_->GetString("TrainerData.unreadable"), text);
    }
}

// The newest entries, at the back, are the ones kept. Of the 30 attempts "0" to "29" the first
// left is "10", so 20 remain; the last graph value is 1500 + 89 = 1589.
TEST_F(TrainerStore, LongListsAreCutToTheirSize) {
    TrainerProgress r;
    for (int i = 0; i < 500; ++i) r.seen.push_back(std::to_string(i));
    for (int i = 0; i < 30; ++i) r.history.push_back({std::to_string(i), true, 1500 + i, 1500});
    for (int i = 0; i < 90; ++i) r.graph.push_back(1500 + i);
    const TrainerProgress back = TrainerProgress::FromXml(r.ToXml());
    EXPECT_EQ(back.seen.size(), TrainerProgress::SeenSize);
    EXPECT_EQ(back.seen.back(), "499");
    ASSERT_EQ(back.history.size(), TrainerProgress::HistorySize);
    EXPECT_EQ(back.history.front().id, "10");
    ASSERT_EQ(back.graph.size(), TrainerProgress::GraphSize);
    EXPECT_EQ(back.graph.back(), 1589);
}
