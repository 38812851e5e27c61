#pragma once
// The player's last finished games, kept in the key-value store under
// "MyGames" (JSON text, newest first) for the My games list: when, against
// whom, with which colour, how it ended, the clock, the start and the moves.
// Read field by field: a game whose record does not read is left out with a
// log line, a field that does not read takes its initial value; the other
// records of the store are never touched. Each change is one SetString and
// one Save of the store, so a kill during a save leaves the old list or the
// new one, never a part of either.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class KeyValueStore;
}

struct MyGame {
    enum class Opponent { Computer, TwoPlayers, Puzzle };

    std::int64_t when = 0;  // seconds since 1970, when the game ended
    Opponent opponent = Opponent::Computer;
    int level = 0;             // the computer's level 1..5; a puzzle's number
    bool playerWhite = true;   // the player's colour (two players: white)
    std::string result = "*";  // "1-0", "0-1", "1/2-1/2" or "*"
    std::string end;           // how it ended: "Win" (mate), "TimeOut", "Resign", "Stalemate", ...
    int clockSeconds = 0;      // each side's clock at the start; 0 without clocks
    int increment = 0;         // seconds added a move
    std::string startFen;
    std::vector<std::string> moves;  // coordinate notation, "e2e4", "e7e8q"

    // Full moves played (a move of white and black's answer count one).
    int MoveCount() const { return static_cast<int>((moves.size() + 1) / 2); }
    // The result for the player (two players: for white): 1 won, 0 drawn,
    // -1 lost; nothing when the game has no result ("*").
    std::optional<int> PlayerScore() const;

    friend bool operator==(const MyGame&, const MyGame&) = default;
};

class MyGames {
public:
    static constexpr const char* kKey = "MyGames";
    // Games kept; the oldest is dropped for a new one.
    static constexpr std::size_t kMaxGames = 100;

    explicit MyGames(eng::KeyValueStore& store) : store_(&store) {}

    // The games, newest first.
    std::vector<MyGame> List() const;
    // Puts game first (the oldest beyond kMaxGames dropped) into the store;
    // saves the store when save. False when the store could not be written.
    bool Add(const MyGame& game, bool save = true);
    // Takes out the first game equal to game; false when there was none or
    // the store could not be written.
    bool Remove(const MyGame& game, bool save = true);
    // Takes out the game at index (of List()).
    bool RemoveAt(std::size_t index);
    // Forgets every game.
    bool Clear();

    // The text of the records and back (tests, and the store above).
    static std::string Write(const std::vector<MyGame>& games);
    static std::vector<MyGame> Read(const std::string& text);

private:
    bool Store(const std::vector<MyGame>& games, bool save);
    eng::KeyValueStore* store_;
};
