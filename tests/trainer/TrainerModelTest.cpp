/*
 * Drives TrainerModel over a made-up set of puzzles, starting from empty progress. ChooseNext
 * gives the index of a puzzle, Begin puts it on the board, and Record enters the result, which
 * moves the ratings of player and puzzle and updates the counters, history and graph in the
 * model's progress. Later choices depend on that progress, so the tests play many rounds and check
 * the state between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "trainer/TrainerModel.h"

namespace {

// Thirty puzzles rated 800 to 2250 in steps of 50; every third one is a
// mate in one, the others material; ids 001 .. 030.
std::vector<TrainerPuzzle> Ladder() {
    std::string text;
    for (int i = 0; i < 30; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "%03d", i + 1);
        // All puzzles share one position, so only id, rating and themes can steer the choice. For
        // example, i = 14 gives id 015 rated 800 + 700 = 1500, which a later test relies on.
        text += std::string(id) + ",6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1,a1a8," + std::to_string(800 + 50 * i) +
                (i % 3 == 0 ? ",mateIn1 endgame\n" : ",material middlegame\n");
    }
    return ReadTrainerPuzzles(text);
}

}  // namespace

TEST(TrainerModel, OffersAPuzzleNearTheRatingAndNotOneSeenLately) {
    TrainerModel model(Ladder(), TrainerProgress());
    std::set<std::string> offered;
    for (int n = 0; n < 12; ++n) {
        const int i = model.ChooseNext();
        ASSERT_GE(i, 0);
        const TrainerPuzzle& p = model.Puzzles()[static_cast<std::size_t>(i)];
        // Among the twelve puzzles not seen yet that are nearest the player's rating.
        const double rating = model.Progress().player.rating;
        // Measured before Record, while the ratings and the list of seen puzzles are still those
        // the choice was made from.
        std::vector<double> distances;
        for (std::size_t k = 0; k < model.Puzzles().size(); ++k)
            if (!model.Progress().SeenLately(model.Puzzles()[k].id))
                distances.push_back(std::fabs(model.PuzzleRating(static_cast<int>(k)).rating - rating));
        std::sort(distances.begin(), distances.end());
        // At most eleven puzzles have been seen by the last round, which leaves nineteen.
        ASSERT_GE(distances.size(), 12u);
        EXPECT_FALSE(model.Progress().SeenLately(p.id));
        // The twelfth smallest distance is the limit, so the model is free to pick any of the
        // twelve nearest, ties included.
        EXPECT_LE(std::fabs(model.PuzzleRating(i).rating - rating), distances[11]) << p.id;
        EXPECT_TRUE(offered.insert(p.id).second) << p.id << " offered twice";
        model.Begin(i);
        // Until its attempt is recorded, the puzzle on the board comes back.
        EXPECT_EQ(model.ChooseNext(), i);
        model.Record(i, n % 2 == 0);
    }
}

TEST(TrainerModel, FollowsTheRatingUpAndDown) {
    TrainerModel model(Ladder(), TrainerProgress());
    // The choice is made afresh each round, since every result shifts the player's rating and the
    // puzzles near it.
    for (int n = 0; n < 15; ++n) model.Record(model.ChooseNext(), true);
    const double high = model.Progress().player.rating;
    EXPECT_GT(high, 1800);
    EXPECT_GT(model.PuzzleRating(model.ChooseNext()).rating, 1600);
    for (int n = 0; n < 15; ++n) model.Record(model.ChooseNext(), false);
    EXPECT_LT(model.Progress().player.rating, high - 300);
    // The deviation shrinks as games pile up; the floor keeps later results able to move the
    // rating.
    EXPECT_GE(model.Progress().player.deviation, TrainerModel::MinDeviation);
}

TEST(TrainerModel, ThemeFilter) {
    TrainerModel model(Ladder(), TrainerProgress());
    model.SetTheme("mateIn1");
    // Every third of thirty: i = 0, 3, up to 27.
    EXPECT_EQ(model.CountWithTheme("mateIn1"), 10);
    for (int n = 0; n < 10; ++n) {
        const int i = model.ChooseNext();
        ASSERT_GE(i, 0);
        EXPECT_TRUE(model.Puzzles()[static_cast<std::size_t>(i)].HasTheme("mateIn1"));
        // Recording marks the puzzle as seen, so ten rounds use up all ten.
        model.Record(i, true);
    }
    // Every mate in one seen lately: they come round again rather than none.
    EXPECT_GE(model.ChooseNext(), 0);
    model.SetTheme("mateIn3");
    // A known theme that no puzzle in the ladder has: the filter stays and there is nothing to
    // offer.
    EXPECT_EQ(model.ChooseNext(), -1);
    model.SetTheme("no such theme");
    // An unknown name clears the filter instead of leaving mateIn3 in force, so puzzles are
    // offered again.
    EXPECT_EQ(model.Progress().theme, "");
    EXPECT_GE(model.ChooseNext(), 0);
}

TEST(TrainerModel, PuzzleOfTheDayDependsOnTheDateAlone) {
    TrainerModel fresh(Ladder(), TrainerProgress());
    TrainerModel played(Ladder(), TrainerProgress());
    // A theme filter and five recorded games set this model apart from the fresh one; neither may
    // sway the daily puzzle.
    played.SetTheme("material");
    for (int n = 0; n < 5; ++n) played.Record(played.ChooseNext(), n % 2 == 0);
    std::set<int> days;
    for (int d = 1; d <= 28; ++d) {
        char date[16];
        std::snprintf(date, sizeof date, "2027-02-%02d", d);
        EXPECT_EQ(fresh.DailyIndex(date), played.DailyIndex(date)) << date;
        // Asking twice gives the same puzzle, so the call does not use up or advance anything.
        EXPECT_EQ(fresh.DailyIndex(date), fresh.DailyIndex(date));
        days.insert(fresh.DailyIndex(date));
    }
    // Catches a choice that hardly varies with the date: 28 days must reach at least eleven
    // different puzzles.
    EXPECT_GT(days.size(), 10u);
    EXPECT_EQ(TrainerModel({}, TrainerProgress()).DailyIndex("2027-02-01"), -1);
}

TEST(TrainerModel, RecordMovesBothRatingsAndKeepsTheCounters) {
    TrainerModel model(Ladder(), TrainerProgress());
    const int i = model.IndexOf("015");  // rated 1500
    const TrainerModel::Outcome won = model.Record(i, true, "2027-01-04", true);
    EXPECT_EQ(won.ratingBefore, 1500);
    EXPECT_GT(won.ratingAfter, 1500);
    EXPECT_LT(won.puzzleAfter, 1500);
    // The moved rating is kept in the progress under the puzzle's id, and the model must report
    // that one rather than the rating from the set.
    EXPECT_EQ(model.PuzzleRating(i).rating, model.Progress().PuzzleRating("015", {}).rating);
    EXPECT_EQ(model.Progress().dailyDate, "2027-01-04");
    EXPECT_TRUE(model.Progress().dailySolved);
    // The same puzzle may be recorded again, and it counts as a further attempt and lengthens the
    // streak.
    model.Record(i, true);
    EXPECT_EQ(model.Progress().streak, 2);
    const TrainerModel::Outcome lost = model.Record(model.IndexOf("010"), false);
    EXPECT_LT(lost.ratingAfter, lost.ratingBefore);
    EXPECT_GT(lost.puzzleAfter, lost.puzzleBefore);
    const TrainerProgress& r = model.Progress();
    EXPECT_EQ(r.streak, 0);
    EXPECT_EQ(r.bestStreak, 2);
    EXPECT_EQ(r.attempts, 3);
    EXPECT_EQ(r.solved, 2);
    ASSERT_EQ(r.history.size(), 3u);
    // A record pairs the player's rating after the attempt with the puzzle's rating before it.
    EXPECT_EQ(r.history.back(), (TrainerAttemptRecord{"010", false, lost.ratingAfter, lost.puzzleBefore}));
    // The graph begins with the starting rating, so three attempts give four points.
    EXPECT_EQ(r.graph, (std::vector<int>{1500, won.ratingAfter, r.history[1].ratingAfter, lost.ratingAfter}));
    for (int n = 0; n < 30; ++n) model.Record(model.ChooseNext(), n % 3 != 0);
    // Thirty-three attempts have been recorded by now, and the history must stand at exactly its
    // cap.
    EXPECT_EQ(model.Progress().history.size(), TrainerProgress::HistorySize);
    // The newest entry is at the back of both lists, so the two ends must agree.
    EXPECT_EQ(model.Progress().graph.back(), model.Progress().history.back().ratingAfter);
}
