// Where lines break: every character is 10 wide, so a width of N*10 holds N.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/LineBreak.h"

namespace {

std::vector<uint32_t> Decode(const std::string& s) {
    std::vector<uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        uint32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string Encode(const std::vector<uint32_t>& cps, std::size_t b, std::size_t e) {
    std::string out;
    for (std::size_t i = b; i < e; ++i) {
        uint32_t c = cps[i];
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) { out += static_cast<char>(0xC0 | (c >> 6)); out += static_cast<char>(0x80 | (c & 0x3F)); }
        else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Break(const std::string& text, int columns) {
    auto cps = Decode(text);
    std::vector<int> adv(cps.size(), 10);
    std::string joined;
    for (const auto& line : eng::BreakLines(cps, adv, static_cast<float>(columns * 10))) {
        if (!joined.empty()) joined += "|";
        joined += Encode(cps, line.begin, line.end);
    }
    return joined;
}

struct Case {
    const char* text;
    int columns;
    const char* lines;  // lines joined by '|'
};

class LineBreak : public testing::TestWithParam<Case> {};

TEST_P(LineBreak, BreaksWhereTheRulesAllow) {
    const Case& c = GetParam();
    EXPECT_EQ(Break(c.text, c.columns), c.lines) << c.text << " in " << c.columns << " columns";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreak,
    testing::Values(
        // Latin words stay whole and the space at the break is dropped.
        Case{"the knight moves", 10, "the knight|moves"}, Case{"castling", 4, "cast|ling"},
        // Chinese breaks between any two characters.
        Case{"国际象棋比赛", 4, "国际象棋|比赛"},
        // Closing punctuation never starts a line: the character before it moves down with it.
        Case{"王车易位。然后", 4, "王车易|位。然后"}, Case{"一二三，四五", 3, "一二|三，四|五"},
        Case{"甲乙丙、丁", 3, "甲乙|丙、丁"}, Case{"甲乙丙！", 3, "甲乙|丙！"}, Case{"甲乙丙）丁", 3, "甲乙|丙）丁"},
        Case{"甲乙丙」丁", 3, "甲乙|丙」丁"}, Case{"甲乙丙》丁", 3, "甲乙|丙》丁"}, Case{"甲乙丙:丁", 3, "甲乙|丙:丁"},
        Case{"甲乙丙,丁", 3, "甲乙|丙,丁"},
        // Opening punctuation never ends a line: it moves down with what it opens.
        Case{"甲乙（丙丁", 3, "甲乙|（丙丁"}, Case{"甲乙「丙丁", 3, "甲乙|「丙丁"}, Case{"甲乙《丙丁", 3, "甲乙|《丙丁"},
        Case{"甲乙(丙丁", 3, "甲乙|(丙丁"},
        // Latin inside Chinese stays whole; Chinese may break next to it.
        Case{"走法e2e4是", 5, "走法|e2e4是"}, Case{"60 分钟", 3, "60|分钟"},
        // Hard line breaks, and a text that fits.
        Case{"一\n二", 10, "一|二"}, Case{"短", 10, "短"}));

}  // namespace
