#pragma once
// A test that needs a program this machine lacks (node, chess.js, stockfish,
// xvfb-run): outside CI it is skipped with the reason; under CI (CI=true)
// every test must run, so it fails with the same reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace testtools {

inline bool UnderCi() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

}  // namespace testtools

#define CHESS_MISSING_TOOL(reason)                                                    \
    do {                                                                              \
        if (::testtools::UnderCi())                                                   \
            GTEST_FAIL() << reason << " (CI=true: a test whose tool is missing fails)"; \
        else                                                                          \
            GTEST_SKIP() << reason;                                                   \
    } while (0)
