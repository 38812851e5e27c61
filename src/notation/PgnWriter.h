#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "notation/GameReplay.h"

// A game as PGN text in export form: the seven standard tags, "SetUp" and
// "FEN" when the game did not begin at the standard start, "TimeControl" and
// "Termination" when given, a blank line, then
// the numbered moves in short algebraic notation ending with the result,
// wrapped so that no line is longer than LineWidth characters. Lines end in
// "\n", the text too.
class PgnWriter {
public:
    static constexpr std::size_t LineWidth = 79;

    enum class Result {
        FromPosition,  // mate gives the winner; stalemate, dead position, repetition, fifty moves a draw; else "*"
        WhiteWins,
        BlackWins,
        Draw,
        Unfinished,
    };

    // Tag values as the caller gives them (player names as the labels show
    // them). "?" and "-" are the usual marks for unknown and not applicable.
    struct Tags {
        std::string Event = "?";
        std::string Site = "?";
        std::string Date = "????.??.??";
        std::string Round = "-";
        std::string White = "?";
        std::string Black = "?";
        // Written after the others when not empty: "300+2" or "-" for no
        // clock, and how the game ended ("normal", "time forfeit", ...).
        std::string TimeControl;
        std::string Termination;
    };

    static std::string Write(const GameReplay& game, const Tags& tags, Result result = Result::FromPosition);
    // Replays moves from startFen first (see GameReplay).
    static std::string Write(const std::string& startFen, const std::vector<Move>& moves, const Tags& tags,
                             Result result = Result::FromPosition);

    // "1-0", "0-1", "1/2-1/2" or "*". FromPosition of a game whose moves were
    // not all legal is "*".
    static const char* ResultToken(const GameReplay& game, Result result);

    // "2026.12.22"; a part out of range (year outside 1..9999, month 1..12,
    // day 1..31) is written as question marks.
    static std::string Date(int year, int month, int day);
    // The local date of a moment.
    static std::string Date(std::chrono::system_clock::time_point when);
    // The clock in PGN form: "300+2" for 300 seconds and 2 a move, "300"
    // without increment, "-" for a game without clocks.
    static std::string TimeControl(int seconds, int increment);
};
