// The rules engine's names and texts: the square names and the public
// offset tables, move notation, the repetition table as text and the debug
// dump of the board.
#include <iostream>
#include <map>
#include <string>

#include "rules/ChessMng.h"

// Built from GetAlge itself, so names and indices cannot drift apart. Rows are 16 cells wide: "e4"
// has r = 3 and f = 4, hence 3 * 16 + 4 = 52.
const std::map<std::string, int> ChessMng::Squares = [] {
    std::map<std::string, int> m;
    for (int r = 0; r < 8; ++r)
        for (int f = 0; f < 8; ++f) m[Helper::GetAlge(r * 16 + f)] = r * 16 + f;
    return m;
}();
// For each side the single step, the double step, then the two captures, in the same order as
// kPawnWhite and kPawnBlack.
const std::map<std::string, std::array<int, 4>> ChessMng::PawnMove = {{"w", {16, 32, 17, 15}},
                                                                        {"b", {-16, -32, -17, -15}}};
const std::map<char, std::vector<int>> ChessMng::PieceMove = {
    {'n', {-18, -33, -31, -14, 18, 33, 31, 14}},
    {'b', {-17, -15, 17, 15}},
    {'r', {-16, 1, 16, -1}},
    {'q', {-17, -16, -15, 1, 17, 16, 15, -1}},
    {'k', {-17, -16, -15, 1, 17, 16, 15, -1}}};
const std::map<char, int> ChessMng::SHIFTS = {{'p', 0}, {'n', 1}, {'b', 2}, {'r', 3}, {'q', 4}, {'k', 5}};

// ---- notation ------------------------------------------------------------------------------

std::string ChessMng::MoveToSan(const Move& move) {
    // Writes the long form with both squares and a letter even for pawns, such as "Pe2-e4" or
    // "Pe7xd8=Q"; castling names no squares.
    std::string s;
    if (move.moveType & MoveType::KSideCastle) {
        s = "O-O";
    } else if (move.moveType & MoveType::QSideCastle) {
        s = "O-O-O";
    } else {
        const char p = move.Piece;
        s += (p >= 'a' && p <= 'z') ? static_cast<char>(p - 'a' + 'A') : p;
        s += Helper::GetAlge(move.from);
        s += (move.moveType & (MoveType::Capture | MoveType::EnPassant)) ? "x" : "-";
        s += Helper::GetAlge(move.to);
        if (move.moveType & MoveType::Promotion) {
            s += "=";
            const char q = move.promotion;
            s += (q >= 'a' && q <= 'z') ? static_cast<char>(q - 'a' + 'A') : q;
        }
    }
    // The move is not played here: the test reads the board as it stands, so the suffix describes
    // the current position.
    if (CheckKingAttacked(Turn)) s += CheckMate() ? "#" : "+";
    return s;
}

// "Pe7-e8=Q+" becomes "Pe7e8Q". The 'x' stays, and the two castlings remain distinct as "OO" and
// "OOO".
std::string ChessMng::CleanSan(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '-' && c != '=' && c != '+' && c != '#' && c != '?' && c != '!') out += c;
    return out;
}

// Both sides of the comparison are cleaned, so dashes and check marks are optional, but the origin
// square is not: "Ng1f3" can match, "Nf3" cannot.
std::optional<Move> ChessMng::MoveFromSan(const std::string& san) {
    const std::string clean = CleanSan(san);
    const MoveList moves = GetMove(true, -1);
    for (const Move& m : moves)
        if (CleanSan(MoveToSan(m)) == clean) return m;
    return std::nullopt;
}

std::optional<Move> ChessMng::MoveFromCoordinate(const std::string& text) {
    const MoveList moves = GetMove(true, -1);
    for (const Move& m : moves)
        if (m.ToCoordinate() == text) return m;
    return std::nullopt;
}

// ---- repetition table as text, debug dump -------------------------------------------------

std::string ChessMng::GetHashDicttoString() const {
    // Gives "hash|count_hash|count" in slot order, so equal tables may yield different texts. An
    // empty table gives an empty string.
    std::string s;
    historyHash.ForEach([&](std::int64_t h, std::int32_t c) {
        s += std::to_string(h);
        s += '|';
        s += std::to_string(c);
        s += '_';
    });
    if (!s.empty()) s.pop_back();
    return s;
}

void ChessMng::ShowBoard() const {
    std::string line;
    for (int i = 0; i < 128; ++i) {
        // Bit 8 marks the spare half of each 16-cell row; skipping it leaves 64 letters, a1 first
        // and h8 last.
        if (i & 0x88) continue;
        const Piece p = Board[static_cast<std::size_t>(i)];
        line += p ? p.Letter() : '0';
    }
    std::cout << line << std::endl;
}
