/*
 * Cuts a character sequence into lines with one greedy scan: a line grows until the next character
 * would pass the width, then ends at the latest allowed break. CanBreakBetween judges each
 * neighbouring pair from the character classes, and BreakLines remembers the last pair it allowed.
 * The advances must have an entry for each character.
 */
#include "engine/LineBreak.h"

namespace eng {

bool IsIdeographic(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

bool IsClosingPunctuation(uint32_t cp) {
    switch (cp) {
        // full-width and ideographic
        case 0x3002: case 0xFF0C: case 0x3001: case 0xFF1B: case 0xFF1A: case 0xFF1F: case 0xFF01:
        case 0xFF09: case 0x300D: case 0x300F: case 0x300B: case 0x3009: case 0x3011: case 0x3015:
        case 0x3017: case 0xFF3D: case 0xFF5D: case 0xFF0E: case 0x201D: case 0x2019: case 0x2026:
        case 0xFF61: case 0xFF63: case 0xFF64:
        // half-width forms
        case ',': case '.': case ';': case ':': case '?': case '!': case ')': case ']': case '}':
            return true;
        default:
            return false;
    }
}

bool IsOpeningPunctuation(uint32_t cp) {
    switch (cp) {
        case 0xFF08: case 0x300C: case 0x300E: case 0x300A: case 0x3008: case 0x3010: case 0x3014:
        case 0x3016: case 0xFF3B: case 0xFF5B: case 0x201C: case 0x2018: case 0xFF62:
        case '(': case '[': case '{':
            return true;
        default:
            return false;
    }
}

bool CanBreakBetween(uint32_t before, uint32_t after) {
    // The prohibitions come first, so even a space gives no break when closing punctuation follows
    // it.
    if (after == ' ' || IsClosingPunctuation(after) || IsOpeningPunctuation(before)) return false;
    if (before == ' ') return true;
    return IsIdeographic(before) || IsIdeographic(after);
}

std::vector<LineSpan> BreakLines(const std::vector<uint32_t>& chars, const std::vector<int>& advances, float maxWidth) {
    std::vector<LineSpan> lines;
    const std::size_t n = chars.size();
    auto emit = [&](std::size_t from, std::size_t to) {
        while (to > from && chars[to - 1] == ' ') --to;
        lines.push_back({from, to});
    };
    auto skipSpaces = [&](std::size_t i) {
        while (i < n && chars[i] == ' ') ++i;
        return i;
    };
    std::size_t start = 0;
    float width = 0;
    std::size_t lastBreak = 0;  // latest index after start where a line may begin; 0: none
    for (std::size_t i = 0; i < n; ++i) {
        if (chars[i] == '\n') {
            emit(start, i);
            start = i + 1;
            width = 0;
            lastBreak = 0;
            continue;
        }
        if (i > start && CanBreakBetween(chars[i - 1], chars[i])) lastBreak = i;
        const float adv = static_cast<float>(advances[i]);
        // Spaces may hang past the edge, as emit trims them at the line's end. Asking for i >
        // start leaves at least one character on each line, however narrow the width.
        if (maxWidth > 0 && i > start && chars[i] != ' ' && width + adv > maxWidth) {
            // With width 50 and advances of 10, "ab cdefg" overflows at e (index 5). The last
            // break is 3, so the line is "ab" and the next one starts at c.
            std::size_t cut = lastBreak > start ? lastBreak : i;
            // A forced cut must not start the next line with closing punctuation.
            if (lastBreak <= start)
                while (cut > start + 1 && IsClosingPunctuation(chars[cut])) --cut;
            emit(start, cut);
            start = skipSpaces(cut);
            lastBreak = 0;
            width = 0;
            // The characters between the cut and i move to the new line, so its width and last
            // break are rebuilt from them: 20 for "cd" in that example.
            for (std::size_t k = start; k < i; ++k) {
                width += static_cast<float>(advances[k]);
                if (k > start && CanBreakBetween(chars[k - 1], chars[k])) lastBreak = k;
            }
            if (i > start && CanBreakBetween(chars[i - 1], chars[i])) lastBreak = i;
            if (start > i) {
                i = start - 1;
                continue;
            }
        }
        if (i >= start) width += adv;
    }
    // Text ending in a line feed gets an empty last line, and empty input gives one empty line.
    if (start <= n) emit(start, n);
    return lines;
}

}  // namespace eng
