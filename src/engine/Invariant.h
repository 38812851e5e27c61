#pragma once
// CHESS_INVARIANT(condition, what): a check of something the code itself
// keeps true (not of input, which is refused with a message instead). Checked
// in builds without NDEBUG (the Debug build): a failure writes what broke and
// where to stderr and aborts, so that the fault is seen where it happens.
// Compiled out of the optimised builds; the condition must have no effect.
#include <cstdio>
#include <cstdlib>

namespace eng {

[[noreturn]] inline void InvariantFailed(const char* condition, const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", file, line, what, condition);
    std::abort();
}

// A process-wide object asked for with none installed: its owner (the
// application context for the game's records, language service and engines;
// the scene for its scene objects) is not made yet or is already gone.
// Checked in every build: going on would read through a null pointer.
[[noreturn]] inline void NoneInstalled(const char* name) {
    std::fprintf(stderr, "%s::Instance(): none is installed (its owner is not made yet, or is gone)\n", name);
    std::abort();
}

// An object that its owner hands in at construction was never handed in
// (what names both: "the GamePageMng of BoardUIMng"). Checked in every build.
[[noreturn]] inline void NotHandedIn(const char* what) {
    std::fprintf(stderr, "%s was not handed in\n", what);
    std::abort();
}

}  // namespace eng

#ifndef NDEBUG
#define CHESS_INVARIANT(condition, what) \
    ((condition) ? static_cast<void>(0) : ::eng::InvariantFailed(#condition, what, __FILE__, __LINE__))
#else
#define CHESS_INVARIANT(condition, what) static_cast<void>(sizeof(!(condition)))
#endif
