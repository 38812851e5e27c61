// The repetition table, its text form, and the hash differences it relies on.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "RulesTestUtil.h"
#include "engine/Log.h"

using rules_test::Started;

TEST(RepetitionTable, BehavesLikeADictionaryUnderRandomUse) {
    // Few distinct keys with colliding low bits, so probe chains and
    // deletions inside them are exercised; enough keys to grow the table.
    std::mt19937_64 rng(7);
    HashCountMap table;
    // The standard map is the model: after each step both must agree on presence and size.
    std::unordered_map<std::int64_t, std::int32_t> reference;
    std::vector<std::int64_t> keys;
    for (int i = 0; i < 300; ++i) keys.push_back(static_cast<std::int64_t>(rng() & 0xFFFF00000000FFFFull) - 0x7FFF);
    // Zero must be counted like any other key.
    keys.push_back(0);
    for (int step = 0; step < 100000; ++step) {
        // The first 50000 steps use 40 keys, so they are added and removed over and over. Then all
        // 301 come into play and the table has to grow with entries already in it.
        const std::int64_t k = keys[rng() % (step < 50000 ? 40 : keys.size())];
        if (rng() % 2) {
            table.Add(k);
            ++reference[k];
        } else {
            const bool present = reference.count(k) > 0;
            // Decrease tells whether the key was there, and an absent key must leave the table
            // unchanged.
            ASSERT_EQ(table.Decrease(k), present);
            // The check of present comes first because reference[k] would otherwise create an
            // entry. A count that falls to zero removes the key, so Size counts keys that are
            // still in use.
            if (present && --reference[k] == 0) reference.erase(k);
        }
        ASSERT_EQ(table.Size(), reference.size());
        // Comparing all keys is slow, so it is done at every 97th step. Absent keys must count 0.
        if (step % 97 == 0)
            for (std::int64_t q : keys) {
                auto it = reference.find(q);
                ASSERT_EQ(table.Count(q), it == reference.end() ? 0 : it->second);
            }
    }
    HashCountMap copy = table;
    EXPECT_TRUE(copy == table);
    // Adding to the copy must not reach the original, so the two now differ.
    copy.Add(keys[0]);
    EXPECT_FALSE(copy == table);
    // Insert refuses a count of zero and a key already present; the refused second insert leaves
    // the count at 4.
    EXPECT_FALSE(table.Insert(12, 0));
    EXPECT_TRUE(table.Insert(-999999999999, 4));
    EXPECT_FALSE(table.Insert(-999999999999, 1));
    EXPECT_EQ(table.Count(-999999999999), 4);
}

TEST(RepetitionTable, TextFormRoundTrip) {
    ChessMng e;
    e.ClearGameData();
    e.AddHistoryHash(-5);
    e.AddHistoryHash(7);
    e.AddHistoryHash(7);
    const std::string text = e.GetHashDicttoString();
    // The text is key|count joined by _, in the table's own order, which is not fixed; hence both
    // orders pass.
    EXPECT_TRUE(text == "-5|1_7|2" || text == "7|2_-5|1") << text;
    ChessMng r;
    ASSERT_TRUE(r.LoadHashDictfromString(text));
    EXPECT_TRUE(r.historyHash == e.historyHash);
    EXPECT_TRUE(r.LoadHashDictfromString(""));
    EXPECT_EQ(r.historyHash.Size(), 2u);

    ChessMng one;
    // The smallest 64-bit value has no literal of its own, because 9223372036854775808 does not
    // fit before the minus is applied.
    one.AddHistoryHash(-9223372036854775807LL - 1);
    EXPECT_EQ(one.GetHashDicttoString(), "-9223372036854775808|1");
    EXPECT_EQ(ChessMng().GetHashDicttoString(), "");
}

// Loading is all or nothing. In 5|1_5|2 the first entry is well formed, but the repeated key must
// keep it out too. Counts below 1, a key too large for 64 bits and a trailing space are refused as
// well.
TEST(RepetitionTable, MalformedTextAddsNothing) {
    for (const char* bad : {"5", "5|", "|1", "5|x", "x|1", "5|1_", "_5|1", "5|1__6|1", "5|0", "5|-2", "5|1_5|2",
                            "99999999999999999999|1", "5|1|2", "5|1 "}) {
        ChessMng e;
        // An entry from before shows that a failed load neither adds to the table nor empties it.
        e.AddHistoryHash(42);
        // Cleared for each text, so the message found below belongs to this one.
        eng::Log::Clear();
        EXPECT_FALSE(e.LoadHashDictfromString(bad)) << bad;
        EXPECT_EQ(e.historyHash.Size(), 1u) << bad;
        EXPECT_TRUE(eng::Log::Has("error: Repetition table text not readable", true)) << bad;
    }
    ChessMng e;
    e.AddHistoryHash(42);
    EXPECT_FALSE(e.LoadHashDictfromString("42|1"));  // already present
}

// The hash is an XOR of keys, so two positions that differ in one feature leave exactly that
// feature's key: 768 for the turn, 769 to 772 for the castling rights.
TEST(PositionHash, DifferencesByTurnAndEnPassantKeys) {
    ChessMng w = Started("4k3/8/8/8/4P3/8/8/4K3 w - - 0 1");
    ChessMng b = Started("4k3/8/8/8/4P3/8/8/4K3 b - - 0 1");
    EXPECT_EQ(w.CurrentHash ^ b.CurrentHash, ChessMng::zobristKeys[768]);
    ChessMng ep = Started("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1");
    // The file is added to a base, 773 for the third rank and 781 below for the sixth; e is file 4
    // and d is file 3. The key goes in although no black pawn stands ready to take.
    EXPECT_EQ(ep.CurrentHash ^ b.CurrentHash, ChessMng::zobristKeys[773 + 4]);
    ChessMng ep6 = Started("4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1");
    ChessMng no6 = Started("4k3/8/8/3p4/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(ep6.CurrentHash ^ no6.CurrentHash, ChessMng::zobristKeys[781 + 3]);
    ChessMng full = Started(ChessMng::DefaultPos);
    ChessMng none = Started("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1");
    EXPECT_EQ(full.CurrentHash ^ none.CurrentHash, ChessMng::zobristKeys[769] ^ ChessMng::zobristKeys[770] ^
                                                       ChessMng::zobristKeys[771] ^ ChessMng::zobristKeys[772]);
    // The upper half of every hash is all zeros or all ones.
    for (const ChessMng* e : {&w, &b, &ep, &ep6, &full}) {
        const std::int64_t h = e->CurrentHash;
        EXPECT_EQ(h, static_cast<std::int64_t>(static_cast<std::int32_t>(h)));
    }
}

TEST(PositionHash, MakeAndTakeBackLeavesCounts) {
    ChessMng e = Started(ChessMng::DefaultPos);
    const auto before = e.historyHash.Entries();
    for (const Move& m : e.GetMove(true, -1)) {
        e.ExecuteMove(m, true);
        // The starting position is already in the table, so a move makes two entries. Taking it
        // back must remove the new one, not leave it with a count of zero.
        EXPECT_EQ(e.historyHash.Size(), 2u);
        e.UndoMove();
        EXPECT_EQ(e.historyHash.Entries(), before);
    }
}
