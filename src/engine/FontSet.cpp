#include "engine/FontSet.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/TextResources.h"

namespace eng {
namespace {
const char* const kFontFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DroidSansFallbackFull.ttf"};

// Decodes one UTF-8 character at i; bad bytes give U+FFFD and move one byte.
uint32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) { return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
    if (c < 0x80) { ++i; return c; }
    if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
        uint32_t cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
        i += 2;
        return cp >= 0x80 ? cp : 0xFFFD;
    }
    if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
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

// Characters between which a line may break without a space (CJK).
bool IsIdeographic(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}
}  // namespace

FontSet& FontSet::Instance() {
    static FontSet set;
    return set;
}

FontSet::~FontSet() {
    Close();
    if (TTF_WasInit()) TTF_Quit();
}

bool FontSet::Ready() {
    if (tried_ && root_ == TextResources::Root()) return ready_;
    Close();
    tried_ = true;
    root_ = TextResources::Root();
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Warning(std::string("text cannot be drawn: ") + TTF_GetError());
        return ready_ = false;
    }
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

TTF_Font* FontSet::Font(int which, int pixelSize, bool bold) {
    for (auto& e : fonts_)
        if (e.which == which && e.size == pixelSize && e.bold == bold) return e.font;
    const char* file = which == 1 ? kFontFiles[2] : (bold ? kFontFiles[1] : kFontFiles[0]);
    std::string path = root_ + "/Fonts/" + file;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        Log::Warning("cannot open font " + path + ": " + TTF_GetError());
    } else {
        if (which == 1 && bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    }
    fonts_.push_back({which, pixelSize, bold, f});
    return f;
}

void FontSet::LayoutLines(std::string_view text, int pixelSize, bool bold, float maxWidth, bool wrap,
                          std::vector<Line>& lines) {
    struct Ch {
        uint32_t cp;
        std::size_t b, e;
        int font;
        int adv;
    };
    TTF_Font* primary = Font(0, pixelSize, bold);
    TTF_Font* fallback = Font(1, pixelSize, bold);
    std::vector<Ch> chars;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t b = i;
        uint32_t cp = DecodeUtf8(text, i);
        if (cp == '\r') continue;
        int font = 0;
        if (cp != '\n' && cp > 0xFFFF) font = fallback ? 1 : 0;
        else if (cp != '\n' && primary && !TTF_GlyphIsProvided32(primary, cp) && fallback &&
                 TTF_GlyphIsProvided32(fallback, cp))
            font = 1;
        int adv = 0;
        TTF_Font* f = font == 1 ? fallback : primary;
        if (f && cp != '\n') {
            int minx, maxx, miny, maxy;
            if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
        }
        chars.push_back({cp, b, i, font, adv});
    }
    auto emit = [&](std::size_t from, std::size_t to) {
        Line line;
        std::size_t i = from;
        while (i < to) {
            std::size_t j = i;
            while (j < to && chars[j].font == chars[i].font) ++j;
            Run run{chars[i].font, chars[i].b, chars[j - 1].e, 0};
            TTF_Font* f = run.font == 1 ? fallback : primary;
            std::string part(text.substr(run.begin, run.end - run.begin));
            int w = 0, h = 0;
            if (f && TTF_SizeUTF8(f, part.c_str(), &w, &h) == 0) run.width = w;
            line.width += run.width;
            line.runs.push_back(run);
            i = j;
        }
        lines.push_back(std::move(line));
    };
    bool limit = wrap && maxWidth > 0;
    std::size_t start = 0;
    int width = 0;
    std::size_t breakEnd = 0, breakNext = 0;
    bool haveBreak = false;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const Ch& ch = chars[i];
        if (ch.cp == '\n') {
            emit(start, i);
            start = i + 1;
            width = 0;
            haveBreak = false;
            continue;
        }
        if (IsIdeographic(ch.cp) && i > start) {
            haveBreak = true;
            breakEnd = breakNext = i;
        }
        if (limit && i > start && width + ch.adv > maxWidth && ch.cp != ' ') {
            std::size_t end = haveBreak ? breakEnd : i;
            std::size_t next = haveBreak ? breakNext : i;
            emit(start, end);
            start = next;
            while (start < chars.size() && chars[start].cp == ' ') ++start;
            width = 0;
            for (std::size_t k = start; k < i; ++k) width += chars[k].adv;
            haveBreak = false;
            if (start > i) {
                i = start - 1;
                continue;
            }
        }
        width += ch.adv;
        if (ch.cp == ' ') {
            haveBreak = true;
            breakEnd = i;
            breakNext = i + 1;
        } else if (IsIdeographic(ch.cp)) {
            haveBreak = true;
            breakEnd = breakNext = i + 1;
        }
    }
    emit(start, chars.size());
}

Vec2 FontSet::Measure(std::string_view text, int pixelSize, bool bold, float maxWidth, float lineSpacing, bool wrap) {
    if (text.empty() || !Ready()) return {0, 0};
    std::vector<Line> lines;
    LayoutLines(text, pixelSize, bold, maxWidth, wrap, lines);
    TTF_Font* primary = Font(0, pixelSize, bold);
    TTF_Font* fallback = Font(1, pixelSize, bold);
    int skip = std::max(primary ? TTF_FontLineSkip(primary) : 0, fallback ? TTF_FontLineSkip(fallback) : 0);
    int width = 0;
    for (auto& l : lines) width = std::max(width, l.width);
    float lineHeight = static_cast<float>(skip) * lineSpacing;
    return {static_cast<float>(width), lineHeight * static_cast<float>(lines.size())};
}

SDL_Surface* FontSet::Render(std::string_view text, int pixelSize, bool bold, float maxWidth, float lineSpacing,
                             bool wrap, HAlign align) {
    if (text.empty() || !Ready()) return nullptr;
    std::vector<Line> lines;
    LayoutLines(text, pixelSize, bold, maxWidth, wrap, lines);
    TTF_Font* fonts[2] = {Font(0, pixelSize, bold), Font(1, pixelSize, bold)};
    int skip = 0, ascent = 0;
    for (TTF_Font* f : fonts)
        if (f) {
            skip = std::max(skip, TTF_FontLineSkip(f));
            ascent = std::max(ascent, TTF_FontAscent(f));
        }
    int lineHeight = std::max(1, static_cast<int>(std::lround(skip * lineSpacing)));
    int width = 1;
    for (auto& l : lines) width = std::max(width, l.width);
    int height = std::max(1, lineHeight * static_cast<int>(lines.size()) + (skip > lineHeight ? skip - lineHeight : 0));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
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
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
                SDL_Rect dst{x, top + (ascent - TTF_FontAscent(f)), s->w, s->h};
                SDL_BlitSurface(s, nullptr, out, &dst);
                SDL_FreeSurface(s);
            }
            x += run.width;
        }
    }
    return out;
}

Vec2 Text::PreferredSize(float maxWidth) const {
    int px = std::clamp(static_cast<int>(std::lround(fontSize)), 1, 512);
    return FontSet::Instance().Measure(text, px, bold, maxWidth, lineSpacing, wrap && maxWidth > 0);
}

}  // namespace eng
