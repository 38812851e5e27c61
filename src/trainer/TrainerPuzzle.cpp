/*
 * Reads the puzzle set from its text and answers simple questions about a puzzle.
 * ReadTrainerPuzzles() splits the text into lines and each line into fields, and a line that fails
 * a check is reported and skipped while reading goes on. The checks concern form only: whether a
 * move is legal in its position is not tested here.
 */
#include "trainer/TrainerPuzzle.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace {

// Keeps empty parts, so the field count is exact: "a,,b" gives three parts, and an empty text
// gives one empty part.
std::vector<std::string> Split(std::string_view text, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(sep, start);
        out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

// Drops the empty parts, so repeated spaces do no harm; only the space separates.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> out;
    for (std::string& w : Split(text, ' '))
        if (!w.empty()) out.push_back(std::move(w));
    return out;
}

// Accepts "e2e4", or "e7e8q" with a lower-case promotion piece.
bool IsCoordinate(const std::string& m) {
    if (m.size() != 4 && m.size() != 5) return false;
    auto file = [](char c) { return c >= 'a' && c <= 'h'; };
    auto rank = [](char c) { return c >= '1' && c <= '8'; };
    if (!file(m[0]) || !rank(m[1]) || !file(m[2]) || !rank(m[3])) return false;
    return m.size() == 4 || std::string_view("qrbn").find(m[4]) != std::string_view::npos;
}

}  // namespace

bool TrainerPuzzle::SolverIsWhite() const {
    const std::vector<std::string> f = Words(fen);
    // White is the answer for anything but "b", including a FEN with no side field.
    return f.size() < 2 || f[1] != "b";
}

bool TrainerPuzzle::HasTheme(std::string_view theme) const {
    return std::find(themes.begin(), themes.end(), theme) != themes.end();
}

const std::vector<std::string>& TrainerThemes() {
    static const std::vector<std::string> themes = {"mateIn1",  "mateIn2",   "mateIn3", "mateIn4",
                                                    "material", "promotion", "defence", "opening",
                                                    "middlegame", "endgame"};
    return themes;
}

std::vector<TrainerPuzzle> ReadTrainerPuzzles(std::string_view text, std::vector<std::string>* problems) {
    std::vector<TrainerPuzzle> out;
    std::set<std::string> ids;
    int number = 0;
    for (std::string line : Split(text, '\n')) {
        // Counted before empty lines are skipped, so the reported number matches the line in the
        // text.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        auto bad = [&](const std::string& why) {
            if (problems) problems->push_back("line " + std::to_string(number) + ": " + why);
        };
        const std::vector<std::string> f = Split(line, ',');
        if (f.size() != 5) {
            bad("not five fields");
            continue;
        }
        TrainerPuzzle p;
        p.id = f[0];
        p.fen = f[1];
        p.moves = Words(f[2]);
        p.themes = Words(f[4]);
        // The id is taken here, before the later checks: if this line is then refused, another
        // line with the same id still counts as repeated.
        if (p.id.empty() || !ids.insert(p.id).second) {
            bad("an empty or repeated id");
            continue;
        }
        if (Words(p.fen).size() != 6) {
            bad("a FEN without six fields");
            continue;
        }
        if (p.moves.empty() || !std::all_of(p.moves.begin(), p.moves.end(), IsCoordinate)) {
            bad("no moves, or a move not in coordinate notation");
            continue;
        }
        const std::string& r = f[3];
        auto [end, ec] = std::from_chars(r.data(), r.data() + r.size(), p.rating);
        // Text after the digits is refused, as in "1500a". The value has no range check, so a
        // negative number passes.
        if (r.empty() || ec != std::errc() || end != r.data() + r.size()) {
            bad("a rating that is not a whole number");
            continue;
        }
        const auto& known = TrainerThemes();
        if (p.themes.empty() || !std::all_of(p.themes.begin(), p.themes.end(), [&](const std::string& t) {
                return std::find(known.begin(), known.end(), t) != known.end();
            })) {
            bad("no theme, or a theme not in the list");
            continue;
        }
        out.push_back(std::move(p));
    }
    return out;
}
