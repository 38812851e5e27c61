#pragma once
// Plays whole one-player games against the computer through the real game
// loop, in-process: the scenes the `chess` program builds, a headless engine
// with a virtual clock, and the same script lines a test script uses (taps,
// drags, buttons, the back key, pause and resume notices). The player's
// moves and side actions (take-backs, saves, pauses, theme changes, the game
// menu) are chosen by a seeded generator, so a run is repeatable.
//
// After every player turn and at the end of every game the driver checks that
// the screen stack, the pool of 32 pieces on the board, the move log and the
// stored records agree with the rules engine; every disagreement is kept as a
// line of text. The resident memory is sampled after every game.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SoakOptions {
    int games = 4;
    int minLevel = 1;
    int maxLevel = 3;
    std::uint32_t seed = 1;
    // Where the game's store lives (a fresh folder gives fresh records).
    std::string dataDir;
    // A game with more player moves than this ends through the game menu
    // (counted as abandoned) so that a run's length stays bounded.
    int maxPlayerMoves = 150;
    // Empties the in-memory log after every game (to tell its growth from
    // other memory growth).
    bool clearLog = false;
    // Called after every game with a one-line summary.
    std::function<void(const std::string&)> progress;
};

struct SoakReport {
    int games = 0;          // games played to their end screen
    int abandoned = 0;      // games left through the menu at maxPlayerMoves
    int wins = 0, draws = 0, losses = 0;
    long playerMoves = 0, computerMoves = 0;
    long tapMoves = 0, dragMoves = 0, promotions = 0;
    long takeBacks = 0, saves = 0, resumes = 0, pauses = 0;
    long themeChanges = 0, menus = 0, historyViews = 0;
    long checks = 0;                  // individual agreement checks made
    std::vector<std::string> disagreements;
    std::vector<long> rssKb;          // resident memory after each game
    std::vector<std::size_t> logLines;  // lines in the in-memory log after each game
};

SoakReport RunSoak(const SoakOptions& options);

// Resident memory of this process in KiB (0 when it cannot be read).
long ResidentKb();
