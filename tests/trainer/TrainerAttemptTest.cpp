/*
 * Plays puzzle lines through TrainerAttempt, with Play for the solver's moves and PlayNext for the
 * replies, and compares the answers, flags and resulting positions. The order of calls matters:
 * after a right move the reply must be played, and after a wrong one TakeBackWrong must come,
 * before Play accepts another move. The puzzles are made from text by ReadTrainerPuzzles, whose
 * handling of bad lines is tested last.
 */
#include <gtest/gtest.h>

#include "rules/ChessMng.h"
#include "trainer/TrainerAttempt.h"

namespace {

TrainerPuzzle Puzzle(const std::string& line) {
    std::vector<TrainerPuzzle> set = ReadTrainerPuzzles(line);
    EXPECT_EQ(set.size(), 1u) << line;
    // A bad line has already been marked as a failure above; the empty puzzle avoids indexing an
    // empty vector.
    return set.empty() ? TrainerPuzzle() : set[0];
}

// A queen sacrifice and a smothered mate, for white and mirrored for black.
const char* kWhite = "1,3r3k/pp4pp/7N/q7/2Q5/8/PP3PPP/6K1 w - - 0 1,c4g8 d8g8 h6f7,1300,mateIn2 middlegame";
// Ranks are flipped and colours swapped while files stay, so c4g8 becomes c5g1.
const char* kBlack = "2,6k1/pp3ppp/8/2q5/Q7/7n/PP4PP/3R3K b - - 0 30,c5g1 d1g1 h3f2,1300,mateIn2 middlegame";

}  // namespace

TEST(TrainerAttempt, SolvingPlaysTheRepliesInTurn) {
    for (const char* line : {kWhite, kBlack}) {
        TrainerAttempt a(Puzzle(line));
        const bool white = a.Puzzle().SolverIsWhite();
        // Compares addresses, which works because the loop goes over the two pointers themselves.
        EXPECT_EQ(white, line == kWhite);
        const auto& m = a.Puzzle().moves;
        // A pawn jumping three squares. The try must change nothing: the line's first move is
        // still accepted next.
        EXPECT_EQ(a.Play(white ? "a2a5" : "a7a4"), TrainerAttempt::Answer::NotLegal);
        EXPECT_FALSE(a.ReplyPending());
        EXPECT_EQ(a.Play(m[0]), TrainerAttempt::Answer::Right);
        EXPECT_EQ(a.Play(m[2]), TrainerAttempt::Answer::NotLegal);  // the reply comes first
        ASSERT_TRUE(a.ReplyPending());
        const std::optional<Move> reply = a.PlayNext();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->ToCoordinate(), m[1]);
        EXPECT_EQ(a.Play(m[2]), TrainerAttempt::Answer::Solved);
        EXPECT_TRUE(a.Finished());
        // The moves refused above as not legal do not count as failures.
        EXPECT_FALSE(a.Failed());
        EXPECT_TRUE(a.Position().CheckMate());
    }
}

TEST(TrainerAttempt, AWrongMoveFailsAndIsTakenBackThenRetryStartsOver) {
    TrainerAttempt a(Puzzle(kBlack));
    // The FEN holds the side to move and the move counters as well as the pieces, so equal text
    // means all of these came back too.
    const std::string start = a.Position().GenerateFEN();
    // A legal queen move that is not the line's, hence Wrong and not NotLegal; it stays on the
    // board until taken back.
    EXPECT_EQ(a.Play("c5c1"), TrainerAttempt::Answer::Wrong);
    EXPECT_TRUE(a.Failed());
    EXPECT_TRUE(a.HoldsWrongMove());
    EXPECT_NE(a.Position().GenerateFEN(), start);
    EXPECT_EQ(a.Play("c5g1"), TrainerAttempt::Answer::NotLegal);  // take the wrong one back first
    a.TakeBackWrong();
    EXPECT_EQ(a.Position().GenerateFEN(), start);
    EXPECT_EQ(a.Play("c5g1"), TrainerAttempt::Answer::Right);
    a.Restart();
    EXPECT_EQ(a.Position().GenerateFEN(), start);
    EXPECT_EQ(a.Step(), 0u);
    EXPECT_TRUE(a.Failed());  // a retry does not undo the failure
}

TEST(TrainerAttempt, HintNamesThePieceAndFails) {
    TrainerAttempt a(Puzzle(kWhite));
    // The square the line's move c4g8 starts from, without its target.
    EXPECT_EQ(a.Hint(), "c4");
    EXPECT_TRUE(a.Failed());
    EXPECT_TRUE(a.Hinted());
    EXPECT_EQ(a.Play("c4g8"), TrainerAttempt::Answer::Right);
    EXPECT_EQ(a.Hint(), "");  // the reply's turn
}

TEST(TrainerAttempt, ShowingTheSolutionPlaysTheWholeLine) {
    TrainerAttempt a(Puzzle(kWhite));
    // PlayNext also plays the solver's own moves and gives nothing at the end of the line: c4g8,
    // d8g8 and h6f7 make three.
    int played = 0;
    while (a.PlayNext()) ++played;
    EXPECT_EQ(played, 3);
    EXPECT_TRUE(a.Position().CheckMate());
}

// The last move may be another mate; elsewhere only the line's move is right.
TEST(TrainerAttempt, AnotherMateEndsTheLineToo) {
    // Either rook mates on the back rank; the line stores a1a8, and b1b8 is accepted as well.
    TrainerAttempt a(Puzzle("3,6k1/5ppp/8/8/8/8/5PPP/RR4K1 w - - 0 1,a1a8,900,mateIn1 endgame"));
    EXPECT_EQ(a.Play("b1b8"), TrainerAttempt::Answer::Solved);
    TrainerAttempt b(Puzzle("4,6k1/5ppp/8/8/8/8/5PPP/RR4K1 w - - 0 1,a1a8,900,mateIn1 endgame"));
    EXPECT_EQ(b.Play("b1b7"), TrainerAttempt::Answer::Wrong);
}

TEST(TrainerPuzzleSet, LinesNotInFormAreLeftOutAndNamed) {
    const std::string text =
        "1,6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1,a1a8,900,mateIn1 endgame\r\n"
        "2,6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1,a1a8,900\n"
        "3,6k1/5ppp/8 w - 0 1,a1a8,900,mateIn1\n"
        "4,6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1,a1a9,900,mateIn1\n"
        "5,6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1,a1a8,nine,mateIn1\n"
        "6,6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1,a1a8,900,fork\n"
        "1,6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1,a1a8,900,mateIn1\n"
        "\n";
    std::vector<std::string> problems;
    const std::vector<TrainerPuzzle> set = ReadTrainerPuzzles(text, &problems);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].themes, (std::vector<std::string>{"mateIn1", "endgame"}));
    ASSERT_EQ(problems.size(), 6u);
    // Lines are counted from 1 and the first is good, so problems[k] speaks of line k + 2.
    EXPECT_EQ(problems[0], "line 2: not five fields");
    EXPECT_EQ(problems[1], "line 3: a FEN without six fields");
    EXPECT_EQ(problems[5], "line 7: an empty or repeated id");
}
