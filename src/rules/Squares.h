#pragma once
// The three numberings of a square, as types for the places where they meet:
//   BoardIndex  the rules engine's 0x88 index, rank * 16 + file (0..127);
//   ViewCell    a cell of the board view, file * 8 + rank (0..63);
//   SquareName  the square's name, "a1" to "h8".
// Each is made from its number or text on purpose (the constructors are
// explicit), so that passing one where another is asked for does not compile;
// the conversions are the functions below.
#include <optional>
#include <string>
#include <utility>

#include "rules/Helper.h"

struct BoardIndex {
    constexpr explicit BoardIndex(int index) : value(index) {}
    int value;
    friend constexpr bool operator==(BoardIndex, BoardIndex) = default;
};

struct ViewCell {
    constexpr explicit ViewCell(int cell) : value(cell) {}
    int value;
    friend constexpr bool operator==(ViewCell, ViewCell) = default;
};

struct SquareName {
    explicit SquareName(std::string name) : text(std::move(name)) {}
    std::string text;
    friend bool operator==(const SquareName&, const SquareName&) = default;
};

constexpr ViewCell ToViewCell(BoardIndex square) { return ViewCell(Helper::Index128ToUIBoard(square.value)); }
constexpr BoardIndex ToBoardIndex(ViewCell cell) { return BoardIndex((cell.value % 8) * 16 + cell.value / 8); }
inline SquareName NameOf(BoardIndex square) { return SquareName(Helper::GetAlge(square.value)); }
// The square of a name, or nothing for a text that names none.
inline std::optional<BoardIndex> BoardIndexOf(const SquareName& name) {
    if (name.text.size() != 2 || name.text[0] < 'a' || name.text[0] > 'h' || name.text[1] < '1' || name.text[1] > '8')
        return std::nullopt;
    return BoardIndex((name.text[1] - '1') * 16 + (name.text[0] - 'a'));
}
