/*
 * Lays out UTF-8 text in up to three font faces and either measures it or draws it into a new
 * surface with SDL_ttf. Measure and Render both pass through Ready, then LayoutLines for breaks
 * and runs, then LineMetrics for the vertical spacing, so they agree on lines and widths. Opened
 * faces are shared through fonts_, keyed by face, pixel size and boldness, and stay there until
 * Close, a new resource root or a new Chinese form drops them.
 */
#include "engine/FontSet.h"

#include <set>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Invariant.h"
#include "engine/LineBreak.h"
#include "engine/Log.h"
#include "engine/TextResources.h"

namespace eng {
namespace {
// The file of each face: Latin, Chinese (simplified or traditional letter
// forms, in a real bold), and the fallback for every other character.
std::string FontFile(int which, bool bold, ChineseForm form) {
    // For example, which 1 in bold with the traditional form gives "NotoSansCJKtc-Bold.otf". The
    // fallback has one file, so bold does not change its name.
    switch (which) {
        case 0: return bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
        case 1:
            return std::string("NotoSansCJK") + (form == ChineseForm::Traditional ? "tc" : "sc") +
                   (bold ? "-Bold.otf" : "-Regular.otf");
        default: return "DroidSansFallbackFull.ttf";
    }
}

// Decodes one UTF-8 character at i; bad bytes give U+FFFD and move one byte.
uint32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    // The caller must keep i below s.size(). The cont test checks the bound before it reads, so a
    // sequence cut off at the end of the text falls through to the last lines.
    unsigned char c = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) { return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
    if (c < 0x80) { ++i; return c; }
    if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
        uint32_t cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
        i += 2;
        // A character written in more bytes than it needs is refused: C0 80 decodes to 0, below
        // 0x80, and gives U+FFFD with both bytes passed. The longer forms have the same lower
        // bounds.
        return cp >= 0x80 ? cp : 0xFFFD;
    }
    if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
        // E4 B8 AD gives 0x4000 | 0xE00 | 0x2D, which is U+4E2D.
        uint32_t cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                      (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        i += 3;
        return cp >= 0x800 ? cp : 0xFFFD;
    }
    if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
        uint32_t cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                      ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
        i += 4;
        return cp >= 0x10000 && cp <= 0x10FFFF ? cp : 0xFFFD;
    }
    ++i;
    return 0xFFFD;
}

#ifdef __EMSCRIPTEN__
constexpr bool kFallbackShipped = false;
#else
constexpr bool kFallbackShipped = true;
#endif

}  // namespace

namespace {
FontSet* g_fonts = nullptr;
}

FontSet& FontSet::Instance() {
    if (!g_fonts) NoneInstalled("FontSet");
    return *g_fonts;
}

// Stores the pointer only: the set is not owned here, and replacing it deletes nothing.
void FontSet::Install(FontSet* fonts) { g_fonts = fonts; }

// The fonts must be closed while SDL_ttf is still running, so Close comes before TTF_Quit.
FontSet::~FontSet() {
    Close();
    if (TTF_WasInit()) TTF_Quit();
}

bool FontSet::Ready() {
    // A failure is remembered as well as a success, so a missing font is not looked for at every
    // draw. A changed root or a Close makes the next call try again.
    if (tried_ && root_ == TextResources::Root()) return ready_;
    Close();
    tried_ = true;
    root_ = TextResources::Root();
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Warning(std::string("text cannot be drawn: ") + TTF_GetError());
        return ready_ = false;
    }
    // Only the regular Latin face decides; a missing Chinese or fallback face leaves the set
    // ready.
    ready_ = Font(0, 16, false) != nullptr;
    if (!ready_) Log::Warning("text cannot be drawn: no fonts in " + root_ + "/Fonts");
    return ready_;
}

void FontSet::Close() {
    for (auto& e : fonts_)
        if (e.font) TTF_CloseFont(e.font);
    fonts_.clear();
    tried_ = ready_ = false;
}

void FontSet::SetChineseForm(ChineseForm form) {
    if (form == form_) return;
    // The form is not part of the key in fonts_, so without dropping the Chinese entries Font
    // would go on returning the old letter forms. Pointers to those faces taken earlier are
    // invalid afterwards.
    form_ = form;
    // Only the Chinese faces change; the others stay open.
    for (auto& e : fonts_)
        if (e.which == 1 && e.font) TTF_CloseFont(e.font);
    std::erase_if(fonts_, [](const Entry& e) { return e.which == 1; });
}

TTF_Font* FontSet::Font(int which, int pixelSize, bool bold) {
    for (auto& e : fonts_)
        if (e.which == which && e.size == pixelSize && e.bold == bold) return e.font;
    // Returns before the file is tried, so a face left out on purpose logs no warning.
    if (which == 2 && !kFallbackShipped) return nullptr;
    std::string path = root_ + "/Fonts/" + FontFile(which, bold, form_);
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        // Once per face, not once per size.
        static std::set<std::string> missing;
        if (missing.insert(path).second) Log::Warning("cannot open font " + path + ": " + TTF_GetError());
    } else {
        // Only the fallback has no bold face of its own.
        if (which == 2 && bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    }
    // A failed open is stored too, as null, so the same face and size is not tried again. Whoever
    // walks fonts_ must allow for null fonts.
    fonts_.push_back({which, pixelSize, bold, f});
    return f;
}

std::string FontSet::OutsideMainFaces(std::string_view text, bool bold) {
    // With no fonts to ask, the whole text comes back, repeats included.
    if (!Ready()) return std::string(text);
    TTF_Font* latin = Font(0, 16, bold);
    TTF_Font* chinese = Font(1, 16, bold);
    std::string outside;
    std::set<uint32_t> seen;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t b = i;
        const uint32_t cp = DecodeUtf8(text, i);
        if (cp == '\n' || cp == '\r') continue;
        const bool drawn = (latin && TTF_GlyphIsProvided32(latin, cp)) || (chinese && TTF_GlyphIsProvided32(chinese, cp));
        // The original bytes are copied, not the decoded value. All malformed sequences decode to
        // U+FFFD and so count as one character here.
        if (!drawn && seen.insert(cp).second) outside += text.substr(b, i - b);
    }
    return outside;
}

void FontSet::LineMetrics(int pixelSize, bool bold, int& skip, int& ascent) {
    // Lines are spaced by the Latin face and the fallback, as they always
    // were; the Chinese face's ink lies within those lines (its own ascent is
    // taller than its glyphs), so it is drawn on the same baseline.
    skip = ascent = 0;
    for (int k : {0, 2, 1}) {
        // The Chinese face comes last in the list and counts only when neither of the others gave
        // a line height.
        if (k == 1 && skip > 0) break;
        if (TTF_Font* f = Font(k, pixelSize, bold)) {
            skip = std::max(skip, TTF_FontLineSkip(f));
            ascent = std::max(ascent, TTF_FontAscent(f));
        }
    }
}

// Works in two passes: the text is decoded into parallel arrays with one entry per character, then
// BreakLines returns index ranges into them, which are cut into runs of one face. The lines are
// appended to the caller's vector.
void FontSet::LayoutLines(std::string_view text, int pixelSize, bool bold, float maxWidth, bool wrap,
                          std::vector<Line>& lines) {
    TTF_Font* faces[kFaces] = {Font(0, pixelSize, bold), Font(1, pixelSize, bold), Font(2, pixelSize, bold)};
    std::vector<uint32_t> cps;
    std::vector<int> advances;
    std::vector<int> face;
    std::vector<std::size_t> begins, ends;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t b = i;
        uint32_t cp = DecodeUtf8(text, i);
        if (cp == '\r') continue;
        // The first face that has the character: Latin, then Chinese, then
        // the fallback; none (or a line break) keeps the Latin face.
        int which = 0;
        if (cp != '\n')
            for (int k = 0; k < kFaces; ++k)
                if (faces[k] && TTF_GlyphIsProvided32(faces[k], cp)) {
                    which = k;
                    break;
                }
        int adv = 0;
        if (TTF_Font* f = faces[which]; f && cp != '\n') {
            int minx, maxx, miny, maxy;
            if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
        }
        cps.push_back(cp);
        advances.push_back(adv);
        face.push_back(which);
        begins.push_back(b);
        ends.push_back(i);
    }
    // A width of 0 tells BreakLines to break only at '\n'.
    for (const LineSpan& span : BreakLines(cps, advances, wrap ? maxWidth : 0)) {
        Line line;
        for (std::size_t i = span.begin; i < span.end;) {
            std::size_t j = i;
            while (j < span.end && face[j] == face[i]) ++j;
            // Character indices become byte offsets here. If "ab中" takes its last character from
            // the Chinese face, the runs cover bytes 0 to 2 and 2 to 5.
            Run run{face[i], begins[i], ends[j - 1], 0};
            std::string part(text.substr(run.begin, run.end - run.begin));
            int w = 0, h = 0;
            // The run is measured as a whole, so kerning counts; its width can differ from the sum
            // of the advances that chose the breaks.
            if (TTF_Font* f = faces[run.font]; f && TTF_SizeUTF8(f, part.c_str(), &w, &h) == 0) run.width = w;
            line.width += run.width;
            line.runs.push_back(run);
            i = j;
        }
        lines.push_back(std::move(line));
    }
}

Vec2 FontSet::Measure(std::string_view text, int pixelSize, bool bold, float maxWidth, float lineSpacing, bool wrap) {
    if (text.empty() || !Ready()) return {0, 0};
    std::vector<Line> lines;
    LayoutLines(text, pixelSize, bold, maxWidth, wrap, lines);
    int skip = 0, ascent = 0;
    LineMetrics(pixelSize, bold, skip, ascent);
    int width = 0;
    for (auto& l : lines) width = std::max(width, l.width);
    // Not rounded, unlike in Render: a skip of 19 at spacing 1.5 gives 28.5 here and 29 there.
    float lineHeight = static_cast<float>(skip) * lineSpacing;
    return {static_cast<float>(width), lineHeight * static_cast<float>(lines.size())};
}

// The caller owns the returned surface and must free it. Null also comes back when the surface
// cannot be created.
SDL_Surface* FontSet::Render(std::string_view text, int pixelSize, bool bold, float maxWidth, float lineSpacing,
                             bool wrap, HAlign align) {
    if (text.empty() || !Ready()) return nullptr;
    std::vector<Line> lines;
    LayoutLines(text, pixelSize, bold, maxWidth, wrap, lines);
    // Same order as in LayoutLines, because run.font is an index into this array.
    TTF_Font* fonts[kFaces] = {Font(0, pixelSize, bold), Font(1, pixelSize, bold), Font(2, pixelSize, bold)};
    int skip = 0, ascent = 0;
    LineMetrics(pixelSize, bold, skip, ascent);
    int lineHeight = std::max(1, static_cast<int>(std::lround(skip * lineSpacing)));
    int width = 1;
    for (auto& l : lines) width = std::max(width, l.width);
    // With tight spacing the last line still needs its full height: a skip of 20, a line height of
    // 16 and 3 lines give 48 + 4 = 52.
    int height = std::max(1, lineHeight * static_cast<int>(lines.size()) + (skip > lineHeight ? skip - lineHeight : 0));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    // Transparent white rather than transparent black, so that smoothing between neighbouring
    // pixels does not darken the edges of the letters.
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        int x = 0;
        if (align == HAlign::Center) x = (width - line.width) / 2;
        else if (align == HAlign::Right) x = width - line.width;
        int top = static_cast<int>(li) * lineHeight;
        for (const Run& run : line.runs) {
            TTF_Font* f = fonts[run.font];
            if (!f) continue;
            std::string part(text.substr(run.begin, run.end - run.begin));
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, part.c_str(), white);
            if (s) {
                // Copies the glyph pixels with their alpha as they are, instead of blending them
                // onto the background.
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
                // Puts all faces on one baseline: with a common ascent of 20, a face whose ascent
                // is 15 starts 5 pixels lower.
                SDL_Rect dst{x, top + (ascent - TTF_FontAscent(f)), s->w, s->h};
                SDL_BlitSurface(s, nullptr, out, &dst);
                SDL_FreeSurface(s);
            }
            // Also done when rendering the run failed, so that later runs keep their places.
            x += run.width;
        }
    }
    return out;
}

Vec2 Text::PreferredSize(float maxWidth) const {
    // A size of 15.5 is rounded to 16, and the result is kept within 1 to 512 pixels.
    int px = std::clamp(static_cast<int>(std::lround(fontSize)), 1, 512);
    return FontSet::Instance().Measure(text, px, bold, maxWidth, lineSpacing, wrap && maxWidth > 0);
}

}  // namespace eng
