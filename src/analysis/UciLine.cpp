/*
 * Turns single lines of engine output into values. Both parsers split the line into words and
 * check the first one; ParseInfo then walks the remaining words as keys with values, while
 * ParseBestMove looks only at the second. No state is kept between calls.
 */
#include "analysis/UciLine.h"

#include <charconv>

namespace analysis {

namespace {

// The words are views into line, so they are valid only while its characters live. Runs of
// separators produce no empty words.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// The whole word must be a number that fits T: "12x" and an overflowing value both fail.
// from_chars does not accept a leading '+', so it is skipped first.
template <typename T>
bool Number(std::string_view word, T& out) {
    if (word.empty()) return false;
    const char* first = word.data();
    if (*first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

}  // namespace

// Checks form only, not legality: "e7e8q" passes, "e7e8Q" and "0000" do not.
bool LooksLikeCoordinateMove(std::string_view w) {
    auto file = [](char c) { return c >= 'a' && c <= 'h'; };
    auto rank = [](char c) { return c >= '1' && c <= '8'; };
    if (w.size() != 4 && w.size() != 5) return false;
    if (!file(w[0]) || !rank(w[1]) || !file(w[2]) || !rank(w[3])) return false;
    return w.size() == 4 || w[4] == 'q' || w[4] == 'r' || w[4] == 'b' || w[4] == 'n';
}

// Unknown keys are passed over one word at a time, and so are their values. "info depth 12 score
// cp 35 pv e2e4 e7e5" gives depth 12, Cp(35) and two moves.
std::optional<UciInfo> ParseInfo(std::string_view line) {
    const std::vector<std::string_view> w = Words(line);
    if (w.empty() || w[0] != "info") return std::nullopt;
    UciInfo info;
    bool scored = false;
    for (std::size_t i = 1; i < w.size(); ++i) {
        const std::string_view key = w[i];
        const bool hasNext = i + 1 < w.size();
        if (key == "string") break;  // free text to the end of the line
        if (key == "depth" && hasNext) {
            if (!Number(w[++i], info.depth)) return std::nullopt;
        } else if (key == "multipv" && hasNext) {
            if (!Number(w[++i], info.multipv)) return std::nullopt;
        } else if (key == "nodes" && hasNext) {
            if (!Number(w[++i], info.nodes)) return std::nullopt;
        } else if (key == "score" && i + 2 < w.size()) {
            const std::string_view kind = w[i + 1];
            int value = 0;
            if ((kind != "cp" && kind != "mate") || !Number(w[i + 2], value)) return std::nullopt;
            info.score = kind == "cp" ? Score::Cp(value) : Score::Mate(value);
            scored = true;
            // Steps onto the value; the loop's own increment then reaches the next key.
            i += 2;
        } else if (key == "lowerbound" || key == "upperbound") {
            info.bound = true;
        } else if (key == "pv") {
            // The first word that is not a move ends the whole parse, so a score placed after the
            // moves is not seen.
            for (++i; i < w.size() && LooksLikeCoordinateMove(w[i]); ++i) info.pv.emplace_back(w[i]);
            break;
        }
    }
    if (!scored) return std::nullopt;
    return info;
}

std::optional<std::string> ParseBestMove(std::string_view line) {
    const std::vector<std::string_view> w = Words(line);
    if (w.size() < 2 || w[0] != "bestmove") return std::nullopt;
    if (w[1] == "(none)" || w[1] == "0000") return std::string();
    // The word is handed on as written, without a check of its form.
    return std::string(w[1]);
}

}  // namespace analysis
