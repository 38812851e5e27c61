/*
 * Turns floats into text and back, through the library's to_chars and from_chars or, when
 * __cpp_lib_to_chars is undefined, through snprintf and strtof. The formatting search raises the
 * digit count from one, prints the value and parses the result again, trying the neighbouring
 * decimals when it does not match. Digits and decimal exponent stay apart until the end, where
 * they are laid out in fixed or scientific form. The parsing half matches the characters itself
 * and hands strtof just the part that matched.
 */
#include "engine/FloatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace eng {
namespace {

bool ReadsBackAs(const char* text, float value) { return std::strtof(text, nullptr) == value; }

// Significant digits (no trailing zeros) and decimal exponent of the text
// "d.ddde+XX" that snprintf's %e writes.
void SplitScientific(const char* text, std::string* digits, int* exponent) {
    // The point is skipped and trailing zeros go, but one digit is always kept: "1.50e+03" gives
    // "15" and 3.
    digits->clear();
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits->push_back(*p);
    *exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    while (digits->size() > 1 && digits->back() == '0') digits->pop_back();
}

// digits.0 x 10^exponent as %e text, for reading back.
std::string ScientificText(const std::string& digits, int exponent) {
    std::string s(1, digits[0]);
    if (digits.size() > 1) {
        s.push_back('.');
        s.append(digits, 1, std::string::npos);
    }
    char e[16];
    // A sign and at least two exponent digits, as %e writes them: "15" and 3 give "1.5e+03". The
    // length matters too, since the final choice of notation compares it.
    std::snprintf(e, sizeof e, "e%+03d", exponent);
    s.append(e);
    return s;
}

// Adds step (+1 or -1) to the last of the n digits, carrying; the exponent
// follows when the number of digits changes (999 + 1 = 1000, 100 - 1 = 99).
void StepLastDigit(std::string* digits, int* exponent, int step) {
    std::string& d = *digits;
    int i = static_cast<int>(d.size()) - 1;
    if (step > 0) {
        while (i >= 0 && d[static_cast<std::size_t>(i)] == '9') d[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            // All digits were nines. The count stays the same and the exponent takes the carry:
            // "99" with exponent 1 (99) becomes "10" with exponent 2 (100).
            d.assign(d.size(), '0');
            d[0] = '1';
            ++*exponent;
        } else {
            ++d[static_cast<std::size_t>(i)];
        }
    } else {
        while (i >= 0 && d[static_cast<std::size_t>(i)] == '0') d[static_cast<std::size_t>(i--)] = '9';
        --d[static_cast<std::size_t>(i)];  // the leading digit is never 0
        // A borrow emptied the leading digit. "100" with exponent 2 becomes "099", then "999" with
        // exponent 1, so 100 steps down to 99.9 and keeps three digits.
        if (d[0] == '0') {
            std::rotate(d.begin(), d.begin() + 1, d.end());
            d.back() = '9';
            --*exponent;
        }
    }
}

bool AsciiEqualNoCase(std::string_view text, std::size_t at, const char* word) {
    std::size_t n = std::strlen(word);
    // The subtraction is unsigned, so at must not exceed text.size(). The word must be lower case,
    // as only the text is folded.
    if (text.size() - at < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string FormatFloatPortable(float value) {
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return sign + "nan";
    if (std::isinf(value)) return sign + "inf";
    // signbit above also catches negative zero, giving "-0". From here on the value is finite and
    // above zero, which the digit search relies on.
    if (value == 0) return sign + "0";
    float magnitude = std::fabs(value);

    // The fewest digits that read back: at each count the correctly rounded
    // digits, or else the neighbour on the wider side of the value's rounding
    // interval (it is lopsided at powers of two).
    std::string digits;
    int exponent = 0;
    char buf[64];
    // Nine significant digits are enough to identify any float, so the loop ends with digits
    // filled. For 0.1f the first pass prints "1e-01", which already reads back.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(magnitude));
        if (ReadsBackAs(buf, magnitude)) {
            SplitScientific(buf, &digits, &exponent);
            break;
        }
        std::string rounded;
        int roundedExponent = 0;
        SplitScientific(buf, &rounded, &roundedExponent);
        // SplitScientific dropped trailing zeros; they must return so that the step changes the
        // last place of this precision. At precision 3, "1.50e+00" has to step to 1.51, not 1.6.
        rounded.resize(static_cast<std::size_t>(precision), '0');
        bool found = false;
        for (int step : {+1, -1}) {
            std::string d = rounded;
            int e = roundedExponent;
            StepLastDigit(&d, &e, step);
            if (ReadsBackAs(ScientificText(d, e).c_str(), magnitude)) {
                while (d.size() > 1 && d.back() == '0') d.pop_back();
                digits = d;
                exponent = e;
                found = true;
                break;
            }
        }
        if (found) break;
    }

    const int n = static_cast<int>(digits.size());
    std::string scientific = ScientificText(digits, exponent);
    std::string fixed;
    // The exponent places the point: "125" with exponent 1 is 12.5, and "15" with exponent -3 is
    // 0.0015. With exponent n - 1 or more no digit falls behind it.
    if (exponent >= n - 1) {
        // A whole number: fixed notation writes its exact digits (as many as
        // the shortest digits padded with zeros, and nearer the value).
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(magnitude));
        fixed = buf;
    } else if (exponent >= 0) {
        fixed.append(digits, 0, static_cast<std::size_t>(exponent + 1)).push_back('.');
        fixed.append(digits, static_cast<std::size_t>(exponent + 1), std::string::npos);
    } else {
        fixed.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    }
    // 10000 ties with "1e+04" at five characters and stays fixed; 100000 is longer than "1e+05"
    // and turns scientific.
    sign.append(fixed.size() <= scientific.size() ? fixed : scientific);
    return sign;
}

// The grammar is checked here because strtof alone would also accept leading spaces, '+' and
// hexadecimal. On an error *value is left alone.
std::errc ParseFloatPortable(std::string_view text, float* value, std::size_t* used) {
    *used = 0;
    std::size_t i = 0;
    bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    if (AsciiEqualNoCase(text, i, "inf")) {
        i += AsciiEqualNoCase(text, i, "infinity") ? 8 : 3;
        *value = negative ? -HUGE_VALF : HUGE_VALF;
        *used = i;
        return {};
    }
    if (AsciiEqualNoCase(text, i, "nan")) {
        i += 3;
        // The bracketed part counts when it is closed: "nan(1)" uses 6 characters, "nan(1" just 3.
        if (i < text.size() && text[i] == '(') {
            std::size_t j = i + 1;
            while (j < text.size() && (IsDigit(text[j]) || text[j] == '_' || IsLetter(text[j]))) ++j;
            if (j < text.size() && text[j] == ')') i = j + 1;
        }
        *value = negative ? -std::nanf("") : std::nanf("");
        *used = i;
        return {};
    }
    // Looks at the digits before the exponent, to tell a real zero such as "0e5" from a number too
    // small for a float.
    bool nonzero = false;
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) nonzero = nonzero || text[i] != '0';
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) nonzero = nonzero || text[i] != '0';
    }
    // "5." and ".5" pass, while "-" and "." have no digit and fail with *used still 0.
    if (digits == 0) return std::errc::invalid_argument;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        // An exponent without digits is left unread: "2e+" gives 2 and uses one character.
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    // strtof needs a terminating null, which a string_view does not promise; the copy also stops
    // it at the matched part.
    std::string number(text.substr(0, i));
    float parsed = std::strtof(number.c_str(), nullptr);
    *used = i;
    // Written infinities returned earlier, so an infinite result here means overflow, as with
    // "1e39"; "1e-60" ends as zero with nonzero set. *used still covers the whole number.
    if (std::isinf(parsed) || (parsed == 0 && nonzero)) return std::errc::result_out_of_range;
    *value = parsed;
    return {};
}

#if defined(__cpp_lib_to_chars)
std::string FormatFloat(float value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating null, so the end pointer sets the length.
    return std::string(buf, end);
}

std::errc ParseFloat(std::string_view text, float* value, std::size_t* used) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    *used = ec == std::errc::invalid_argument ? 0 : static_cast<std::size_t>(end - text.data());
    return ec;
}
#else
std::string FormatFloat(float value) { return FormatFloatPortable(value); }
std::errc ParseFloat(std::string_view text, float* value, std::size_t* used) {
    return ParseFloatPortable(text, value, used);
}
#endif

}  // namespace eng
