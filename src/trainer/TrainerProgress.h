#pragma once
// The trainer's stored record: the player's rating, the counters, the last
// attempts, the puzzles seen lately and the puzzles' own ratings as they
// moved. XML text under the store key "TrainerData", read field by field
// like the game's other records: a field that cannot be read keeps its
// initial value with an error line, and the stored text is kept under
// "TrainerData.unreadable".
#include <string>
#include <vector>

#include "trainer/Glicko2.h"

namespace eng {
class KeyValueStore;
}

struct TrainerAttemptRecord {
    std::string id;
    bool solved = false;
    int ratingAfter = 1500;  // the player's rating after the attempt
    int puzzleRating = 1500;  // the puzzle's rating before it
    bool operator==(const TrainerAttemptRecord&) const = default;
};

struct TrainerPuzzleRating {
    std::string id;
    GlickoRating rating;
};

class TrainerProgress {
public:
    static constexpr const char* Key = "TrainerData";
    static constexpr std::size_t HistorySize = 20;   // attempts listed
    static constexpr std::size_t GraphSize = 60;     // ratings the graph keeps
    static constexpr std::size_t SeenSize = 400;     // puzzles not offered again soon

    GlickoRating player;  // from 1500, deviation 350, volatility 0.06
    int attempts = 0;
    int solved = 0;
    int streak = 0;  // solved in a row, up to now
    int bestStreak = 0;
    std::string theme;    // the theme filter; empty for every theme
    std::string current;  // the puzzle on the board, if any: it comes back first
    std::vector<std::string> seen;  // oldest first
    std::vector<TrainerAttemptRecord> history;  // oldest first, the last HistorySize
    std::vector<int> graph;  // the rating after each attempt, oldest first, the last GraphSize
    std::vector<TrainerPuzzleRating> puzzles;  // puzzles whose rating moved
    std::string dailyDate;  // the date (YYYY-MM-DD) whose daily puzzle was last tried
    bool dailySolved = false;

    // The XML text of the record.
    std::string ToXml() const;
    // The record of xml; unreadFields counts the fields that could not be
    // read (each logged). A text that is no such record at all gives a new
    // record and sets *whole to false.
    static TrainerProgress FromXml(const std::string& xml, int* unreadFields = nullptr, bool* whole = nullptr);

    // The record of store (a new one when the entry is missing; the text kept
    // aside when any of it could not be read).
    static TrainerProgress Read(eng::KeyValueStore& store);
    // Writes the record to store and flushes it; false (logged) when the
    // store refused.
    bool Save(eng::KeyValueStore& store) const;

    // The puzzle's rating as it stands in the record, or start when it has
    // not moved yet.
    GlickoRating PuzzleRating(const std::string& id, const GlickoRating& start) const;
    void SetPuzzleRating(const std::string& id, const GlickoRating& r);
    bool SeenLately(const std::string& id) const;
    void MarkSeen(const std::string& id);
};
