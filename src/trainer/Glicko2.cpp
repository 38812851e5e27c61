/*
 * Computes expected scores and rating updates with the Glicko-2 formulas. Ratings are shifted by
 * 1500 and divided by kScale on the way in, and converted back on the way out. An update sums over
 * the games, solves for the new volatility by iteration, then derives the deviation and from it
 * the rating.
 */
#include "trainer/Glicko2.h"

#include <cmath>

namespace {

constexpr double kScale = 173.7178;  // rating points per unit of the Glicko-2 scale
constexpr double kPi = 3.14159265358979323846;
constexpr double kEpsilon = 0.000001;

double G(double phi) { return 1.0 / std::sqrt(1.0 + 3.0 * phi * phi / (kPi * kPi)); }

double E(double mu, double muJ, double phiJ) { return 1.0 / (1.0 + std::exp(-G(phiJ) * (mu - muJ))); }

}  // namespace

double GlickoExpected(const GlickoRating& a, const GlickoRating& b) {
    return E((a.rating - 1500) / kScale, (b.rating - 1500) / kScale, b.deviation / kScale);
}

GlickoRating Glicko2Update(const GlickoRating& player, const std::vector<GlickoGame>& games, double tau) {
    const double mu = (player.rating - 1500) / kScale;
    const double phi = player.deviation / kScale;
    const double sigma = player.volatility;
    // Returns early because without games vInverse would stay 0 and v could not be formed.
    if (games.empty()) {
        GlickoRating out = player;
        out.deviation = std::sqrt(phi * phi + sigma * sigma) * kScale;
        return out;
    }

    // Step 3 and 4: the estimated variance v and improvement delta.
    double vInverse = 0, sum = 0;
    for (const GlickoGame& g : games) {
        const double muJ = (g.opponentRating - 1500) / kScale;
        const double phiJ = g.opponentDeviation / kScale;
        const double e = E(mu, muJ, phiJ);
        vInverse += G(phiJ) * G(phiJ) * e * (1 - e);
        sum += G(phiJ) * (g.score - e);
    }
    const double v = 1.0 / vInverse;
    const double delta = v * sum;

    // Step 5: the new volatility, by the Illinois variant of regula falsi.
    const double a = std::log(sigma * sigma);
    auto f = [&](double x) {
        const double ex = std::exp(x);
        const double d = phi * phi + v + ex;
        return ex * (delta * delta - phi * phi - v - ex) / (2 * d * d) - (x - a) / (tau * tau);
    };
    double A = a, B;
    if (delta * delta > phi * phi + v) {
        // The logarithm needs a positive argument, which the condition above guarantees.
        B = std::log(delta * delta - phi * phi - v);
    } else {
        // Steps down from a by tau until f is no longer negative, so that A and B enclose the
        // root.
        double k = 1;
        while (f(a - k * tau) < 0) k += 1;
        B = a - k * tau;
    }
    double fA = f(A), fB = f(B);
    for (int i = 0; i < 100 && std::fabs(B - A) > kEpsilon; ++i) {
        const double C = A + (A - B) * fA / (fB - fA);
        const double fC = f(C);
        if (fC * fB <= 0) {
            A = B;
            fA = fB;
        } else {
            // Halving the value at the end that stays put keeps the search from creeping in from
            // one side only.
            fA /= 2;
        }
        B = C;
        fB = fC;
    }
    // The unknown is the logarithm of the squared volatility, hence the half: ln(0.0036) gives
    // back 0.06.
    const double sigmaNew = std::exp(A / 2);

    // Steps 6 to 8: the new deviation and rating, back on the rating scale.
    const double phiStar = std::sqrt(phi * phi + sigmaNew * sigmaNew);
    const double phiNew = 1.0 / std::sqrt(1.0 / (phiStar * phiStar) + 1.0 / v);
    const double muNew = mu + phiNew * phiNew * sum;
    return {muNew * kScale + 1500, phiNew * kScale, sigmaNew};
}
