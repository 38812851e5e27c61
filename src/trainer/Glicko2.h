#pragma once
// Glicko-2 ratings (Mark Glickman's method): a rating, its deviation (how
// sure the rating is) and a volatility (how much it tends to move). One
// rating period takes any number of results against opponents of known
// rating and deviation; the trainer runs one period per attempt.
#include <vector>

struct GlickoRating {
    double rating = 1500;
    double deviation = 350;
    double volatility = 0.06;
};

struct GlickoGame {
    double opponentRating;
    double opponentDeviation;
    double score;  // 1 win, 0.5 draw, 0 loss
};

// The rating after one period with these games. With no game only the
// deviation grows (by the volatility). tau limits how fast the volatility
// moves (0.3 to 1.2; 0.5 is the usual choice).
GlickoRating Glicko2Update(const GlickoRating& player, const std::vector<GlickoGame>& games, double tau = 0.5);

// The expected score of a against b (0..1) on the Glicko-2 scale.
double GlickoExpected(const GlickoRating& a, const GlickoRating& b);
