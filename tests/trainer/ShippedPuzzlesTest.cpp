// Every line of the shipped puzzle set, played through the game's own rules
// engine: a playable position, each move legal in turn, and the line ends
// as its themes say.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "../common/ReadFile.h"
#include "rules/ChessMng.h"
#include "rules/FenProblem.h"
#include "trainer/TrainerPuzzle.h"

namespace {

// White's material minus black's (pawn 1, knight and bishop 3, rook 5, queen 9).
int Material(const std::string& fen) {
    // Only the board field is counted. Further on, the side letter "b" would pass for a black
    // bishop and the castling letters for queens.
    int total = 0;
    for (char c : fen.substr(0, fen.find(' '))) {
        const std::map<char, int> value = {{'p', 1}, {'n', 3}, {'b', 3}, {'r', 5}, {'q', 9}};
        const auto v = value.find(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        // Digits, slashes and kings are not in the map and add nothing.
        if (v != value.end()) total += std::isupper(static_cast<unsigned char>(c)) ? v->second : -v->second;
    }
    return total;
}

}  // namespace

TEST(ShippedPuzzles, EveryLinePlaysAsItsThemesSay) {
    const std::string text =
        testfiles::ReadFile(std::string(CHESS_ASSETS_DIR) + "/ChallengeData/Trainer/puzzles.csv");
    ASSERT_FALSE(text.empty());
    std::vector<std::string> problems;
    const std::vector<TrainerPuzzle> set = ReadTrainerPuzzles(text, &problems);
    // The reader leaves a bad line out of the set, so without this check a broken puzzle would
    // vanish and the loop below would still pass.
    EXPECT_EQ(problems, std::vector<std::string>{});
    EXPECT_GE(set.size(), 1500u);

    int white = 0, black = 0;
    std::map<std::string, int> themes;
    // One engine serves the whole set, so GameStart has to clear what the puzzle before left
    // behind.
    ChessMng chess;
    for (const TrainerPuzzle& p : set) {
        SCOPED_TRACE(p.id + " " + p.fen);
        for (const std::string& t : p.themes) ++themes[t];
        ASSERT_EQ(ChessMng::CheckFen(p.fen), FenProblem::None);
        ASSERT_TRUE(chess.GameStart(p.fen));
        EXPECT_EQ(chess.GenerateFEN(), p.fen) << "not in the form the game writes";
        EXPECT_FALSE(chess.GameOver());
        // Read before any move is made, so it names the solver's side; true is white.
        const bool solver = chess.Turn;
        (solver ? white : black)++;
        // Counted from the solver's side: with White's material at -3, a black solver starts at 3.
        const int start = Material(p.fen) * (solver ? 1 : -1);
        bool promotes = false;
        for (std::size_t i = 0; i < p.moves.size(); ++i) {
            // A coordinate has meaning only in the current position, so each move is looked up
            // after the one before it was executed.
            const std::optional<Move> m = chess.MoveFromCoordinate(p.moves[i]);
            ASSERT_TRUE(m) << "move " << i + 1 << " " << p.moves[i] << " is not legal";
            // Even indices are the solver's moves; a promotion in a reply does not earn the theme.
            if (i % 2 == 0 && m->promotion) promotes = true;
            ASSERT_TRUE(chess.ExecuteMove(*m, true));
            if (i + 1 < p.moves.size()) {
                ASSERT_FALSE(chess.GameOver()) << "the game ends before the line does";
            }
        }
        EXPECT_EQ(p.moves.size() % 2, 1u) << "the line ends with a move of the solver";
        EXPECT_LE(p.SolverMoves(), 4);
        // Stays 0 when the puzzle has no mate theme.
        int mateIn = 0;
        for (int n = 1; n <= 4; ++n)
            if (p.HasTheme("mateIn" + std::to_string(n))) mateIn = n;
        if (mateIn) {
            EXPECT_EQ(p.SolverMoves(), mateIn);
            EXPECT_TRUE(chess.CheckMate()) << "no mate at the end";
        } else {
            EXPECT_FALSE(chess.CheckMate());
        }
        if (p.HasTheme("material")) {
            // A black solver who goes from White's material +2 to -1 starts at -2, ends at 1 and
            // gains 3. A promotion counts too, since the new piece replaces a pawn.
            const int gain = Material(chess.GenerateFEN()) * (solver ? 1 : -1) - start;
            EXPECT_GE(gain, 3) << "the line wins less than a piece";
        }
        if (p.HasTheme("defence")) {
            EXPECT_EQ(p.SolverMoves(), 1);
        }
        EXPECT_EQ(promotes, p.HasTheme("promotion"));
        // The bools add as 0 or 1, so a sum of 1 means one kind and no other.
        const int kinds = (mateIn ? 1 : 0) + p.HasTheme("material") + p.HasTheme("defence");
        EXPECT_EQ(kinds, 1) << "one of mateInN, material, defence";
        EXPECT_EQ(p.HasTheme("opening") + p.HasTheme("middlegame") + p.HasTheme("endgame"), 1);
        EXPECT_GE(p.rating, 400);
        EXPECT_LE(p.rating, 3200);
    }
    EXPECT_GT(white, 300);
    EXPECT_GT(black, 300);
    // Indexing the map gives 0 for a theme that no puzzle carries, so it is still printed.
    for (const std::string& t : TrainerThemes()) std::printf("%-10s %d\n", t.c_str(), themes[t]);
}
