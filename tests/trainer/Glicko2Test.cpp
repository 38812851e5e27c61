/*
 * Feeds players and games to Glicko2Update and checks the returned rating, both against known
 * figures and for direction. A game is given as opponent rating, opponent deviation and score,
 * with 1 for a win and 0 for a loss.
 */
#include <gtest/gtest.h>

#include "trainer/Glicko2.h"

// The worked example of Glickman's paper on Glicko-2: one rating period with
// three games.
TEST(Glicko2, PublishedWorkedExample) {
    const GlickoRating player{1500, 200, 0.06};
    const GlickoRating after = Glicko2Update(player, {{1400, 30, 1}, {1550, 100, 0}, {1700, 300, 0}}, 0.5);
    EXPECT_NEAR(after.rating, 1464.06, 0.01);
    EXPECT_NEAR(after.deviation, 151.52, 0.01);
    EXPECT_NEAR(after.volatility, 0.05999, 0.00001);
}

TEST(Glicko2, NoGameOnlyWidensTheDeviation) {
    const GlickoRating player{1700, 60, 0.06};
    const GlickoRating after = Glicko2Update(player, {});
    EXPECT_DOUBLE_EQ(after.rating, 1700);
    EXPECT_GT(after.deviation, 60);
    // 60 / 173.7178 is 0.3454 on the inner scale; with volatility 0.06 it becomes sqrt(0.1193 +
    // 0.0036) = 0.3506, about 60.9.
    EXPECT_LT(after.deviation, 62);
}

TEST(Glicko2, AWinAgainstAStrongerOpponentGainsMoreThanAgainstAWeakerOne) {
    const GlickoRating player{1500, 100, 0.06};
    const double strong = Glicko2Update(player, {{1800, 100, 1}}).rating - 1500;
    const double weak = Glicko2Update(player, {{1200, 100, 1}}).rating - 1500;
    const double loss = Glicko2Update(player, {{1200, 100, 0}}).rating - 1500;
    EXPECT_GT(strong, weak);
    EXPECT_GT(weak, 0);
    // Losing to a player 300 below is as unexpected as beating one 300 above, so the two changes
    // should be of like size; half leaves slack.
    EXPECT_LT(loss, -strong / 2);
    EXPECT_NEAR(GlickoExpected({1500, 100, 0.06}, {1500, 100, 0.06}), 0.5, 1e-12);
}
