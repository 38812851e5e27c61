/*
 * Builds the lines ply by ply from the replay's texts, a white move opening a new line.
 */
#include "notation/MoveHistoryText.h"

std::vector<std::string> MoveHistoryText::Lines(const GameReplay& game) {
    const auto& san = game.San();
    std::vector<std::string> lines;
    lines.reserve(san.size() / 2 + 1);
    for (std::size_t ply = 0; ply < san.size(); ++ply) {
        // Ply 0 opens a line even for black, so lines.back() exists below.
        if (ply == 0 || game.IsWhiteMove(ply)) {
            lines.emplace_back();
            game.AppendMoveNumber(ply, lines.back());
        } else {
            lines.back() += ' ';
        }
        lines.back() += san[ply];
    }
    return lines;
}
