#pragma once
// The fonts of the text fields and the layout of a text into lines: DejaVu
// Sans (regular and bold) for everything it has, Noto Sans CJK (regular and
// bold, simplified or traditional letter forms) for the Chinese it has, Droid
// Sans Fallback for every other character (not in the browser, whose download
// leaves that large face out: the two others cover the game's own texts).
// Fonts come from <assets>/Fonts and are opened once per pixel size.
#include <SDL_ttf.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/Text.h"

namespace eng {

enum class ChineseForm { Simplified, Traditional };

// One per engine, which owns it and installs it while it runs.
class FontSet {
public:
    // The running engine's; with no engine the process stops with a message.
    static FontSet& Instance();
    static void Install(FontSet* fonts);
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
    // Which letter forms the Chinese faces draw (the language chooses).
    void SetChineseForm(ChineseForm form);
    ChineseForm GetChineseForm() const { return form_; }
    // The characters of the text (in order, each once) that neither the Latin
    // nor the Chinese face has: drawn by the fallback, or not at all in the
    // browser.
    std::string OutsideMainFaces(std::string_view text, bool bold);

private:
    struct Run {
        int font;  // 0 Latin, 1 Chinese, 2 fallback
        std::size_t begin, end;  // byte range in the text
        int width;
    };
    struct Line {
        std::vector<Run> runs;
        int width = 0;
    };
    TTF_Font* Font(int which, int pixelSize, bool bold);
    void LineMetrics(int pixelSize, bool bold, int& skip, int& ascent);
    void LayoutLines(std::string_view text, int pixelSize, bool bold, float maxWidth, bool wrap, std::vector<Line>& lines);
    struct Entry {
        int which, size;
        bool bold;
        TTF_Font* font;
    };
    static constexpr int kFaces = 3;
    std::vector<Entry> fonts_;
    ChineseForm form_ = ChineseForm::Simplified;
    bool tried_ = false, ready_ = false;
    std::string root_;
};

}  // namespace eng
