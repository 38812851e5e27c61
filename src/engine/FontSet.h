#pragma once
// The fonts of the text fields and the layout of a text into lines: DejaVu
// Sans (regular and bold) for everything it has, Droid Sans Fallback for
// every other character (Chinese). Fonts come from <assets>/Fonts and are
// opened once per pixel size.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Text.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace eng {

class FontSet {
public:
    static FontSet& Instance();
    ~FontSet();
    // False (one warning line) when SDL_ttf or the fonts are missing.
    bool Ready();
    // Size of the laid-out text in pixels at a pixel font size.
    Vec2 Measure(std::string_view text, int pixelSize, bool bold, float maxWidth, float lineSpacing, bool wrap);
    // The text in white on transparent, lines aligned by hAlign; null when
    // empty or without fonts.
    SDL_Surface* Render(std::string_view text, int pixelSize, bool bold, float maxWidth, float lineSpacing, bool wrap,
                        HAlign align);
    void Close();

private:
    struct Run {
        int font;  // 0 primary, 1 fallback
        std::size_t begin, end;  // byte range in the text
        int width;
    };
    struct Line {
        std::vector<Run> runs;
        int width = 0;
    };
    TTF_Font* Font(int which, int pixelSize, bool bold);
    void LayoutLines(std::string_view text, int pixelSize, bool bold, float maxWidth, bool wrap, std::vector<Line>& lines);
    struct Entry {
        int which, size;
        bool bold;
        TTF_Font* font;
    };
    std::vector<Entry> fonts_;
    bool tried_ = false, ready_ = false;
    std::string root_;
};

}  // namespace eng
