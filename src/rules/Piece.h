#pragma once
#include <string>

// One piece as a board cell holds it: a colour (true = white) and the kind as
// a lower-case letter ('p', 'n', 'b', 'r', 'q', 'k'). A cell with Type '\0' is
// empty; `if (board[i])` asks whether a piece stands there. Cells are values:
// nothing may rely on the identity of a piece across moves.
struct Piece {
    bool Color = false;
    char Type = '\0';

    constexpr Piece() = default;
    constexpr Piece(bool color, char type) : Color(color), Type(type) {}

    constexpr bool IsEmpty() const { return Type == '\0'; }
    constexpr explicit operator bool() const { return Type != '\0'; }
    // The letter with the colour in its case: upper case for white.
    constexpr char Letter() const { return Color ? static_cast<char>(Type - 'a' + 'A') : Type; }

    // "w" or "b" followed by the kind letter: "wp", "bk".
    std::string ToString() const;

    friend constexpr bool operator==(const Piece&, const Piece&) = default;
};
