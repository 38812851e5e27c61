#pragma once
// What the parts of the game controller share: the slide time, the cell
// tints and small helpers.
#include <cctype>
#include <string>

#include "engine/Invariant.h"
#include "engine/Math.h"
#include "rules/Helper.h"
#include "rules/Move.h"

namespace boardui {

// Seconds a piece takes to slide to its square.
inline constexpr float kMoveTime = 0.3f;

inline const eng::Color kSelectColor{227 / 255.0f, 174 / 255.0f, 0 / 255.0f, 255 / 255.0f};
inline const eng::Color kMoveColor{0 / 255.0f, 146 / 255.0f, 146 / 255.0f, 160 / 255.0f};
inline const eng::Color kNoTint{1, 1, 1, 0};

// The object an owner handed in after construction (the page, the screen
// manager); stops the process with what names it when it never was.
template <class T>
T& HandedIn(T* object, const char* what) {
    if (!object) eng::NotHandedIn(what);
    return *object;
}

inline bool Has(const Move& m, int type) { return Helper::CheckMoveType(m, type); }

inline char ColourCased(char type, bool white) {
    return white ? static_cast<char>(std::toupper(static_cast<unsigned char>(type)))
                 : static_cast<char>(std::tolower(static_cast<unsigned char>(type)));
}

}  // namespace boardui
