#pragma once
// The fixed tables of ChessAIMng.cpp: the square tables of the evaluation,
// the kinds and their base values, the search's bounds and the ordering
// scores of captures and promotions. Included by the computer player's own
// files alone; a header of its own keeps the search's file readable.
#include <stdexcept>
#include <string>

namespace {

constexpr double kPawnEval[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {5, 5, 5, 5, 5, 5, 5, 5},
    {1, 1, 2, 3, 3, 2, 1, 1},
    {0.5, 0.5, 1, 2.5, 2.5, 1, 0.5, 0.5},
    {0, 0, 0, 2, 2, 0, 0, 0},
    {0.5, -0.5, -1, 0, 0, -1, -0.5, 0.5},
    {0.5, 1, 1, -2, -2, 1, 1, 0.5},
    {0, 0, 0, 0, 0, 0, 0, 0},
};
constexpr double kKnightEval[8][8] = {
    {-5, -4, -3, -3, -3, -3, -4, -5},
    {-4, -2, 0, 0, 0, 0, -2, -4},
    {-3, 0, 1, 1.5, 1.5, 1, 0, -3},
    {-3, 0.5, 1.5, 2, 2, 1.5, 0.5, -3},
    {-3, 0, 1.5, 2, 2, 1.5, 0, -3},
    {-3, 0.5, 1, 1.5, 1.5, 1, 0.5, -3},
    {-4, -2, 0, 0.5, 0.5, 0, -2, -4},
    {-5, -4, -3, -3, -3, -3, -4, -5},
};
constexpr double kBishopEval[8][8] = {
    {-2, -1, -1, -1, -1, -1, -1, -2},
    {-1, 0, 0, 0, 0, 0, 0, -1},
    {-1, 0, 0.5, 1, 1, 0.5, 0, -1},
    {-1, 0.5, 0.5, 1, 1, 0.5, 0.5, -1},
    {-1, 0, 1, 1, 1, 1, 0, -1},
    {-1, 1, 1, 1, 1, 1, 1, -1},
    {-1, 0.5, 0, 0, 0, 0, 0.5, -1},
    {-2, -1, -1, -1, -1, -1, -1, -2},
};
constexpr double kRookEval[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0.5, 1, 1, 1, 1, 1, 1, 0.5},
    {-0.5, 0, 0, 0, 0, 0, 0, -0.5},
    {-0.5, 0, 0, 0, 0, 0, 0, -0.5},
    {-0.5, 0, 0, 0, 0, 0, 0, -0.5},
    {-0.5, 0, 0, 0, 0, 0, 0, -0.5},
    {-0.5, 0, 0, 0, 0, 0, 0, -0.5},
    {0, 0, 0, 0.5, 0.5, 0, 0, 0},
};
// Not symmetric left to right in rows 4 to 6.
constexpr double kQueenEval[8][8] = {
    {-2, -1, -1, -0.5, -0.5, -1, -1, -2},
    {-1, 0, 0, 0, 0, 0, 0, -1},
    {-1, 0, 0.5, 0.5, 0.5, 0.5, 0, -1},
    {-0.5, 0, 0.5, 0.5, 0.5, 0.5, 0, -0.5},
    {0, 0, 0.5, 0.5, 0.5, 0.5, 0, -0.5},
    {-1, 0.5, 0.5, 0.5, 0.5, 0.5, 0, -1},
    {-1, 0, 0.5, 0, 0, 0, 0, -1},
    {-2, -1, -1, -0.5, -0.5, -1, -1, -2},
};
constexpr double kKingEval[8][8] = {
    {-3, -4, -4, -5, -5, -4, -4, -3},
    {-3, -4, -4, -5, -5, -4, -4, -3},
    {-3, -4, -4, -5, -5, -4, -4, -3},
    {-3, -4, -4, -5, -5, -4, -4, -3},
    {-2, -3, -3, -4, -4, -3, -3, -2},
    {-1, -2, -2, -2, -2, -2, -2, -1},
    {2, 2, 0, 0, 0, 0, 2, 2},
    {2, 3, 1, 0, 0, 1, 3, 2},
};

constexpr const char* kKinds = "pnbrqk";
constexpr int kBaseValues[6] = {10, 30, 30, 50, 90, 900};

// Index of a kind letter in "pnbrqk", -1 for anything else.
struct KindIndex {
    signed char index[256];
    constexpr KindIndex() : index() {
        for (int i = 0; i < 256; ++i) index[i] = -1;
        for (int k = 0; k < 6; ++k) index[static_cast<unsigned char>(kKinds[k])] = static_cast<signed char>(k);
    }
    int operator()(char c) const { return index[static_cast<unsigned char>(c)]; }
};
constexpr KindIndex kKindIndex;

// The row of zeros at the end of halfUnits: nothing taken.
constexpr int kNothingRow = 6;

[[noreturn, gnu::noinline]] void ThrowUnknownKind(char type) {
    throw std::out_of_range(std::string("unknown piece letter '") + type + "'");
}

inline int KindOrThrow(char type) {
    const int k = kKindIndex(type);
    if (k < 0) [[unlikely]]
        ThrowUnknownKind(type);
    return k;
}

constexpr int kWindow = 10000;
constexpr int kMateBound = 9000;
constexpr int kPvBonus = 10000000;
constexpr int kOrderBase = 1000000;

// ValuedMove's ordering score of a capture by the kind taken, and of a quiet
// promotion by the kind the pawn becomes; -1 for a letter that is no kind.
struct OrderTable {
    int v[256];
    constexpr explicit OrderTable(int perUnit) : v() {
        for (int i = 0; i < 256; ++i) v[i] = -1;
        for (int k = 0; k < 6; ++k) v[static_cast<unsigned char>(kKinds[k])] = kOrderBase + kBaseValues[k] * perUnit;
    }
};
constexpr OrderTable kCaptureOrder{9};
constexpr OrderTable kPromotionOrder{10};

}  // namespace
