/*
 * Turns UTF-8 text into capitals one code point at a time: DecodeAt reads and advances, Upper
 * maps, Encode writes. Malformed bytes travel through the same chain as negative numbers, which no
 * range in Upper matches. The device language, not the language chosen for the texts, decides how
 * the letter i is treated.
 */
#include "localization/ChangeUpper.h"

#include <cstdint>

#include "localization/CurrentLanguage.h"
#include "localization/TextField.h"

namespace {
// Decodes one UTF-8 sequence at text[i]; a malformed byte is passed through
// as itself (returned as a negative value so it is written back unchanged).
long DecodeAt(const std::string& text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    // The lead byte's top bits give the length; 0 marks a stray continuation byte or an invalid
    // lead, handled below like a sequence cut off by the end of the text.
    int length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        // The extra -1 keeps even byte 0 negative; byte 0x80 becomes -129, and Encode turns it
        // back into 0x80.
        return -static_cast<long>(b0) - 1;
    }
    // The shifted mask keeps the lead byte's payload: for C3 A9, C3 & 1F is 3, and adding the six
    // bits 29 gives E9.
    long cp = length == 1 ? b0 : b0 & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            // Steps over the lead byte only, so the bytes after it are decoded afresh.
            ++i;
            return -static_cast<long>(b0) - 1;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += length;
    return cp;
}

void Encode(long cp, std::string& out) {
    if (cp < 0) {
        out += static_cast<char>(-(cp + 1));
    } else if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

long Upper(long cp, bool turkic) {
    // Turkish and Azerbaijani pair i with the dotted capital U+0130; elsewhere it becomes a plain
    // I.
    if (cp >= 'a' && cp <= 'z') return (turkic && cp == 'i') ? 0x130 : cp - 32;
    if (cp == 0xB5) return 0x39C;                                      // micro sign
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;        // Latin-1
    if (cp == 0xFF) return 0x178;
    if (cp >= 0x100 && cp <= 0x17F) {                                  // Latin Extended-A
        if (cp == 0x131) return 'I';
        // Capitals are the odd code points in these two stretches (0x13A becomes 0x139) and the
        // even ones in the rest of the block (0x101 becomes 0x100).
        bool oddUpper = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
        if (oddUpper) return (cp % 2 == 0) ? cp - 1 : cp;
        // Taken out of the parity rule, which would turn 0x149 into 0x148, a different letter.
        if (cp == 0x138 || cp == 0x149 || cp == 0x17F) return cp == 0x17F ? 'S' : cp;
        return (cp % 2 == 1) ? cp - 1 : cp;
    }
    // Must precede the Greek range, where subtracting 32 would give 0x3A2, which is no letter.
    if (cp == 0x3C2) return 0x3A3;                                     // final sigma
    if (cp >= 0x3B1 && cp <= 0x3C9) return cp - 32;                    // Greek
    if (cp >= 0x430 && cp <= 0x44F) return cp - 32;                    // Cyrillic
    if (cp >= 0x450 && cp <= 0x45F) return cp - 80;
    return cp;
}
}  // namespace

std::string ChangeUpper::ToUpper(const std::string& text) {
    const std::string language = CurrentLanguage::Language();
    const bool turkic = language == "Turkish" || language == "Azerbaijani";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) Encode(Upper(DecodeAt(text, i), turkic), out);
    return out;
}

void ChangeUpper::Start() {
    for (TextField* field : BtnName) {
        if (field) field->SetText(ToUpper(field->GetText()));
    }
}
