#pragma once
// Fixed values of game play: clock choices, increments, theme and puzzle counts.
#include <array>

struct Config {
    // Starting seconds on each clock by clock choice 1 to 5 (index choice - 1);
    // choice 1 means no clock.
    static constexpr std::array<float, 5> TimerSet{0.0f, 300.0f, 900.0f, 1800.0f, 3600.0f};
    // Increment in seconds by increment choice 1 to 5 (index choice - 1).
    static constexpr std::array<float, 5> SecMoveSet{0.0f, 5.0f, 15.0f, 30.0f, 60.0f};
    static constexpr int ThemeCount = 4;
    static constexpr int Challenge1MoveCount = 10;
    static constexpr int Challenge2MoveCount = 10;

    // Entry of a 1-based choice, clamped into the table so a stored choice that
    // is out of range reads as the nearest valid one instead of overrunning.
    static float TimerFor(int choice) { return TimerSet[Clamp(choice)]; }
    static float IncrementFor(int choice) { return SecMoveSet[Clamp(choice)]; }

private:
    static constexpr int Clamp(int choice) { return choice < 1 ? 0 : (choice > 5 ? 4 : choice - 1); }
};
