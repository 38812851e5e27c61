/*
 * Fills numbered placeholders in one pass from left to right and copies the rest through; inserted
 * arguments are not scanned again, so braces inside them stay.
 */
#include "localization/TextFormat.h"

#include <cstddef>

std::string FormatNumbered(const std::string& text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c == '{') {
            // {index} or {index,alignment} or {index:format}; only the index
            // counts here, the texts are shown as given.
            std::size_t j = i + 1;
            std::size_t index = 0;
            bool digits = false;
            // Stopping once index exceeds args.size() keeps long digit runs from overflowing: with
            // two args, "{12345}" stops at 12, and the 3 left at j fails tailOk.
            while (j < text.size() && text[j] >= '0' && text[j] <= '9' && index <= args.size()) {
                index = index * 10 + static_cast<std::size_t>(text[j] - '0');
                digits = true;
                ++j;
            }
            std::size_t close = text.find('}', j);
            // In "{0:{1}" the inner brace rules out the outer placeholder, and {1} is still
            // filled.
            bool tailOk = close != std::string::npos &&
                          (close == j || text[j] == ',' || text[j] == ':') &&
                          text.find('{', j) > close;
            if (digits && tailOk && index < args.size()) {
                out += args[index];
                i = close + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}
