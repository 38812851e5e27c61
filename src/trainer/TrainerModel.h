#pragma once
// The trainer's logic without a screen: which puzzle comes next (near the
// player's rating, not seen lately, of the chosen theme), the puzzle of the
// day (the same for everyone on a date, from the date alone), and the
// rating changes of an attempt for the player and for the puzzle.
#include <string>
#include <vector>

#include "trainer/Glicko2.h"
#include "trainer/TrainerProgress.h"
#include "trainer/TrainerPuzzle.h"

class TrainerModel {
public:
    // A puzzle's rating starts from the set's with this deviation.
    static constexpr double PuzzleDeviation = 200;
    // The player's deviation does not fall below this, so the rating keeps
    // following the player.
    static constexpr double MinDeviation = 45;

    TrainerModel(std::vector<TrainerPuzzle> puzzles, TrainerProgress progress);

    const std::vector<TrainerPuzzle>& Puzzles() const { return puzzles_; }
    TrainerProgress& Progress() { return progress_; }
    const TrainerProgress& Progress() const { return progress_; }

    // The puzzle to offer now: the one left on the board when it is still
    // in the set and of the chosen theme, else one of the puzzles of the
    // theme nearest the player's rating that has not been seen lately (the
    // choice among the nearest turns with the attempt count). -1 when no
    // puzzle has the theme.
    int ChooseNext() const;
    // The index of the puzzle of the day for a date "YYYY-MM-DD"; -1 for an
    // empty set.
    int DailyIndex(const std::string& date) const;
    int IndexOf(const std::string& id) const;
    // Sets the theme filter ("" for all; an unknown theme is taken as all).
    void SetTheme(const std::string& theme);
    // How many puzzles have the theme ("" for all).
    int CountWithTheme(const std::string& theme) const;

    // The puzzle's rating now (the set's, or as it moved in the record).
    GlickoRating PuzzleRating(int index) const;

    // The puzzle is put on the board: it is remembered as seen and comes
    // back first until its attempt is recorded.
    void Begin(int index);

    struct Outcome {
        int ratingBefore = 0, ratingAfter = 0;
        int puzzleBefore = 0, puzzleAfter = 0;
    };
    // Records one attempt: the player's and the puzzle's ratings, the
    // counters and streaks, the last attempts and the graph. daily: the
    // puzzle of the day of date. Nothing is saved here.
    Outcome Record(int index, bool solved, const std::string& date = "", bool daily = false);

private:
    std::vector<TrainerPuzzle> puzzles_;
    TrainerProgress progress_;
};

// Today's date as YYYY-MM-DD (local time), unless a date was set (scripts
// and tests): then that one.
std::string TrainerToday();
void SetTrainerToday(const std::string& date);
