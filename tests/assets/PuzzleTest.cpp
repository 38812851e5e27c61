// Proves every puzzle with the game's own rules engine: the resource text is
// exactly what GenerateFEN writes, the position is legal and not over, a
// mate in one has exactly one mating move, and a mate in two has no mate in
// one but a first move after which every defence allows mate at once.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rules/ChessMng.h"

namespace {

std::string ReadPuzzle(int set, int number) {
    std::ifstream in(std::string(CHESS_ASSETS_DIR) + "/ChallengeData/" + std::to_string(set) + "/" +
                         std::to_string(number) + ".txt",
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The legal moves of the side to move, made one at a time on the engine.
std::vector<Move> Legal(ChessMng& mng) {
    MoveList list = mng.GetMove(true, -1);
    return std::vector<Move>(list.begin(), list.end());
}

std::vector<Move> MatingMoves(ChessMng& mng) {
    std::vector<Move> mates;
    for (const Move& m : Legal(mng)) {
        if (!mng.ExecuteMove(m, true)) continue;
        if (mng.CheckMate()) mates.push_back(m);
        mng.UndoMove();
    }
    return mates;
}

// First moves that are not mate themselves, leave black a move, and after
// which every black reply allows a mate.
std::vector<Move> MateInTwoKeys(ChessMng& mng) {
    std::vector<Move> keys;
    for (const Move& first : Legal(mng)) {
        if (!mng.ExecuteMove(first, true)) continue;
        std::vector<Move> replies = Legal(mng);
        bool forced = !replies.empty();
        for (const Move& reply : replies) {
            if (!forced) break;
            EXPECT_TRUE(mng.ExecuteMove(reply, true));
            forced = !MatingMoves(mng).empty();
            mng.UndoMove();
        }
        if (forced) keys.push_back(first);
        mng.UndoMove();
    }
    return keys;
}

struct PuzzleCase {
    int set;
    int number;
};

class PuzzleTest : public ::testing::TestWithParam<PuzzleCase> {};

TEST_P(PuzzleTest, IsALegalStartInTheEnginesFenForm) {
    const auto [set, number] = GetParam();
    const std::string text = ReadPuzzle(set, number);
    ASSERT_FALSE(text.empty()) << "ChallengeData/" << set << "/" << number;
    std::string reason;
    EXPECT_TRUE(ChessMng::CheckFenValid(text, &reason)) << reason;
    ChessMng mng;
    ASSERT_TRUE(mng.GameStart(text));
    EXPECT_EQ(mng.GenerateFEN(), text);
    EXPECT_TRUE(mng.Turn);
    EXPECT_EQ(mng.Round, 1);
    EXPECT_FALSE(mng.CheckKingAttacked(false)) << "black, not to move, stands in check";
    EXPECT_FALSE(mng.CheckMate());
    EXPECT_FALSE(mng.CheckStaleMate());
    EXPECT_FALSE(mng.InsufficientMaterial());
}

TEST_P(PuzzleTest, WhiteMatesInTheStatedNumberOfMoves) {
    const auto [set, number] = GetParam();
    ChessMng mng;
    ASSERT_TRUE(mng.GameStart(ReadPuzzle(set, number)));
    const std::string before = mng.GenerateFEN();
    if (set == 1) {
        EXPECT_EQ(MatingMoves(mng).size(), 1u) << before;
    } else {
        EXPECT_TRUE(MatingMoves(mng).empty()) << "a mate in one in " << before;
        EXPECT_FALSE(MateInTwoKeys(mng).empty()) << "no forced mate in two in " << before;
    }
    // the search for the proof made and took back every move it tried
    EXPECT_EQ(mng.GenerateFEN(), before);
    EXPECT_TRUE(mng.History.empty());
}

std::vector<PuzzleCase> AllPuzzles() {
    std::vector<PuzzleCase> all;
    for (int set : {1, 2})
        for (int n = 0; n < 10; ++n) all.push_back({set, n});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Twenty, PuzzleTest, ::testing::ValuesIn(AllPuzzles()),
                         [](const ::testing::TestParamInfo<PuzzleCase>& tp) {
                             return "ChallengeData_" + std::to_string(tp.param.set) + "_" +
                                    std::to_string(tp.param.number);
                         });

}  // namespace
