#pragma once
// One puzzle of the trainer's set and the reader of the set's text
// ("ChallengeData/Trainer/puzzles"): a puzzle a line,
//   id,FEN,moves,rating,themes
// FEN with the solver to move; moves in coordinate notation separated by
// spaces, the solver's first and the opponent's replies between the
// solver's; themes separated by spaces (mateIn1 .. mateIn4, material,
// promotion, defence, endgame, opening, middlegame).
#include <string>
#include <string_view>
#include <vector>

struct TrainerPuzzle {
    std::string id;
    std::string fen;
    std::vector<std::string> moves;
    int rating = 1500;
    std::vector<std::string> themes;

    // From the FEN's side-to-move field.
    bool SolverIsWhite() const;
    // The solver's moves in the line (1 to 4).
    int SolverMoves() const { return static_cast<int>((moves.size() + 1) / 2); }
    bool HasTheme(std::string_view theme) const;
};

// The themes a puzzle may carry, in the order the theme filter lists them.
const std::vector<std::string>& TrainerThemes();

// Reads the set. A line that is not a puzzle's form (wrong field count, a
// FEN without six fields, no move, a move not in coordinate form, a rating
// that is not a number, an unknown theme, an id seen before) is left out
// and described in problems ("line 12: ..."), when given. Empty lines and
// a final line break are fine.
std::vector<TrainerPuzzle> ReadTrainerPuzzles(std::string_view text, std::vector<std::string>* problems = nullptr);
