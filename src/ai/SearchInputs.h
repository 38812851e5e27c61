#pragma once

// What one search is asked to do, filled by whoever asks for it: the game
// from its settings record and clocks, chess-uci from its go command. The
// search reads nothing else (no stored record), and the browser's search
// worker receives exactly this.
struct SearchInputs {
    // Iterations of the deepening (1 to ChessAIMng::MaxDepth); 0 asks for
    // a random legal move at once (the lowest level).
    int depth = 1;
    // The capture search's ply limit, counted from the root.
    int capturePlies = 0;
    // The time budget in seconds on the clock of the side named by white.
    float budgetSeconds = 0.0f;
    // No clock: the depth alone bounds the search.
    bool noClock = true;
    // Whose clock bounds the search (true: white's).
    bool white = true;
    // The clocks when the search is asked for, seconds left: white's, black's.
    float clockWhite = 0.0f;
    float clockBlack = 0.0f;
};
