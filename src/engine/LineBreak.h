#pragma once
// Where a laid-out text may break into lines. Latin words stay whole (lines
// break at spaces); Chinese may break between any two characters, except
// that no line starts with closing punctuation (。，、；：？！）」』》 and
// their half-width forms) and no line ends with opening punctuation
// (（「『《 and the like).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

bool IsIdeographic(uint32_t cp);
bool IsClosingPunctuation(uint32_t cp);
bool IsOpeningPunctuation(uint32_t cp);
// Whether a line may start at the second of two neighbouring characters.
bool CanBreakBetween(uint32_t before, uint32_t after);

struct LineSpan {
    std::size_t begin, end;  // character indices, end exclusive, spaces at the break dropped
};

// Splits characters with their advances into lines no wider than maxWidth
// (maxWidth <= 0: only at '\n'). A line with no break opportunity that is
// too wide is cut where it overflows, as late as it must be so that it
// still does not start the next line with closing punctuation.
std::vector<LineSpan> BreakLines(const std::vector<uint32_t>& chars, const std::vector<int>& advances, float maxWidth);

}  // namespace eng
