#pragma once
// The shared look of the screens: palette, type sizes and builders for
// pages, cards, buttons, choice segments, switches and labels, so that every
// screen is made of the same parts. Positions are top-left based (x right,
// y down) inside the parent, in reference units of the 720 x 1280 canvas.
#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/Text.h"

namespace eng {
class Node;
}
class BasePanel;

class UiKit {
public:
    // Palette.
    static eng::Color Background() { return eng::Color::Hex("#1F2430"); }
    static eng::Color BackgroundDeep() { return eng::Color::Hex("#161A23"); }
    static eng::Color Surface() { return eng::Color::Hex("#2A3040"); }
    static eng::Color SurfaceRaised() { return eng::Color::Hex("#323A4D"); }
    static eng::Color Border() { return eng::Color::Hex("#3A4256"); }
    static eng::Color TextPrimary() { return eng::Color::Hex("#F3F4F7"); }
    static eng::Color TextSecondary() { return eng::Color::Hex("#A9B0C2"); }
    static eng::Color Accent() { return eng::Color::Hex("#F2B441"); }
    static eng::Color OnAccent() { return eng::Color::Hex("#1F2430"); }
    static eng::Color Positive() { return eng::Color::Hex("#4CC38A"); }
    static eng::Color Danger() { return eng::Color::Hex("#E5534B"); }
    static eng::Color Locked() { return eng::Color::Hex("#5A6275").WithAlpha(0.6f); }
    // The board's own marks (like its square colours, outside the page
    // palette): the last move's two squares.
    static eng::Color LastMoveMark() { return eng::Color::Hex("#C9D548"); }

    // Type sizes.
    static constexpr float TitleSize = 52;
    static constexpr float HeadingSize = 36;
    static constexpr float BodySize = 30;
    static constexpr float CaptionSize = 26;

    enum class Style { Primary, Secondary, Danger, Ghost };

    // Makes the panel's node fill the canvas with the page background
    // (opaque, takes touches so nothing below is reached).
    static void Page(eng::Node* panelNode);
    // Makes the panel's node fill the canvas with a 60 % black dim that takes
    // touches (a modal screen over whatever is below).
    static void Dim(eng::Node* panelNode);

    // A plain node placed by its top-left corner.
    static eng::Node* Box(eng::Node* parent, const std::string& name, float x, float y, float w, float h);
    // A rounded rectangle (flat colour) that does not take touches.
    static eng::Node* Rect(eng::Node* parent, const std::string& name, float x, float y, float w, float h,
                           eng::Color color, float radius = 0);
    // A card: surface colour, 16-unit corners, a soft shadow and a border.
    static eng::Node* Card(eng::Node* parent, const std::string& name, float x, float y, float w, float h);
    // An outline of thickness t around a rectangle (four bars), as a node
    // with the bars as children.
    static eng::Node* Ring(eng::Node* parent, const std::string& name, float x, float y, float w, float h,
                           eng::Color color, float t);

    // A picture from Textures/UI (a white line icon, tinted), not taking touches.
    static eng::Node* Icon(eng::Node* parent, const std::string& name, float x, float y, float w, float h,
                           const std::string& sprite, eng::Color color = TextPrimary());
    // A text node. When the panel is given, the text is bound to file/key
    // with `fallback` as its text until (and unless) the key is found.
    static eng::Node* Label(eng::Node* parent, const std::string& name, float x, float y, float w, float h,
                            const std::string& fallback, float size = BodySize, bool bold = false,
                            eng::Color color = TextPrimary(), eng::HAlign align = eng::HAlign::Center);
    static eng::Node* Caption(BasePanel* panel, eng::Node* parent, const std::string& name, float x, float y,
                              float w, float h, const std::string& file, const std::string& key,
                              const std::string& fallback, float size = BodySize, bool bold = false,
                              eng::Color color = TextPrimary(), eng::HAlign align = eng::HAlign::Center);

    // A button node named `name` ("HomePanel/Click1playerGame") with a
    // caption child "Caption" (bound to file/key when key is not empty).
    static eng::Node* Button(BasePanel* panel, eng::Node* parent, const std::string& name, float x, float y,
                             float w, float h, Style style, const std::string& file, const std::string& key,
                             const std::string& fallback, std::function<void()> onTap);
    // The caption node of a button made above.
    static eng::Node* CaptionOf(eng::Node* button);
    // Restyles a button (colours of its fill and caption).
    static void SetStyle(eng::Node* button, Style style);

    // A top bar: title in the middle and a back arrow at the left named
    // backName (none when empty) calling onBack.
    static eng::Node* Header(BasePanel* panel, eng::Node* parent, const std::string& titleKey,
                             const std::string& titleFallback, const std::string& backName,
                             std::function<void()> onBack, const std::string& titleFile = "Screens");
};
